#include "UnbrokenRuns.h"

namespace ui {

namespace {

// A character after which (or before which) a line may break on its own:
// white space, and the scripts written without spaces. Surrogates stand for
// the ideographs outside the BMP, which are CJK in practice.
bool breaksLine(char16_t c)
{
    if (c <= 0x20 || c == 0x3000 || c == 0x00A0 || c == 0x2028 || c == 0x2029)
        return true;
    if (c < 0x2E80)
        return c >= 0x2000 && c <= 0x200B; // the typographic spaces
    return c <= 0x9FFF // radicals, CJK punctuation, kana, ideographs
        || (c >= 0xAC00 && c <= 0xD7AF) // Hangul
        || (c >= 0xD800 && c <= 0xDFFF) // supplementary ideographs
        || (c >= 0xF900 && c <= 0xFAFF) // compatibility ideographs
        || (c >= 0xFE30 && c <= 0xFE4F) // CJK compatibility forms
        || (c >= 0xFF00 && c <= 0xFFEF); // full-width forms
}

} // namespace

bool hasUnbrokenRun(QStringView text)
{
    qsizetype run = 0;
    for (const QChar c : text) {
        if (breaksLine(c.unicode())) {
            run = 0;
        } else if (++run > kLongestWrappedRun) {
            return true;
        }
    }
    return false;
}

} // namespace ui
