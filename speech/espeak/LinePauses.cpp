#include "LinePauses.h"

#include <QChar>

namespace speech {

void pauseAtLineEnds(TextSegment &segment)
{
    std::wstring &text = segment.text;
    // Whether what was said last on this line, spaces aside, is a word.
    bool afterWord = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L'\r' || c == L'\n') {
            // A CR LF is one line end: its CR, or a lone CR or LF, takes the stop.
            if (afterWord)
                text[i] = L'\u3002';
            afterWord = false;
        } else if (c != L' ' && c != L'\t' && c != L'\u3000') {
            // A word the front end spelled in the engine's phonemes ends in "]]".
            afterWord = QChar::isLetterOrNumber(char32_t(c)) || c == L']';
        }
    }
}

} // namespace speech
