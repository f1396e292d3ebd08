#include "UserPinyin.h"

#include "CharClass.h"
#include "PinyinSyllables.h"

namespace mandarin {

namespace {

constexpr int maxSyllableLetters = 6; // zhuang, chuang, shuang

// A syllable's letters as written: lower case, ü (however written) as v, lue/nue as lve/nve,
// and ju, qu, xu, yu however their ü was written.
bool normalise(char *letters, int &count)
{
    if (count >= 2 && (letters[0] == 'l' || letters[0] == 'n') && letters[1] == 'u' && count == 3
        && letters[2] == 'e')
        letters[1] = 'v';
    if (count >= 2 && letters[1] == 'v'
        && (letters[0] == 'j' || letters[0] == 'q' || letters[0] == 'x' || letters[0] == 'y'))
        letters[1] = 'u';
    return PinyinSyllables::isValid(QLatin1StringView(letters, count));
}

} // namespace

std::optional<QString> UserPinyin::read(QStringView token)
{
    QString out;
    char letters[maxSyllableLetters + 1];
    int count = 0;
    bool capitalised = false; // the syllable's first letter was upper case
    bool afterTone = false; // an apostrophe or hyphen may separate syllables, nothing else
    for (qsizetype i = 0; i < token.size(); ++i) {
        const char16_t c = CharClass::foldWidth(token[i].unicode());
        if (c >= u'1' && c <= u'5') {
            if (count == 0)
                return std::nullopt;
            // A4, E3: a single capital letter with a digit is a name, not a syllable.
            if (capitalised && count == 1)
                return std::nullopt;
            if (!normalise(letters, count))
                return std::nullopt;
            if (!out.isEmpty())
                out += u' ';
            out += QLatin1StringView(letters, count);
            out += QChar(c);
            count = 0;
            capitalised = false;
            afterTone = true;
            continue;
        }
        if ((c == u'\'' || c == u'-') && afterTone && count == 0 && i + 1 < token.size()) {
            afterTone = false;
            continue;
        }
        char letter = 0;
        if (c >= u'a' && c <= u'z') {
            letter = char(c);
        } else if (c >= u'A' && c <= u'Z') {
            if (count > 0) // only a syllable's first letter may be upper case
                return std::nullopt;
            letter = char(c - u'A' + u'a');
            capitalised = true;
        } else if (c == 0xFC || c == 0xDC) { // ü Ü
            letter = 'v';
        } else if (c == u':' && count > 0 && letters[count - 1] == 'u') {
            letters[count - 1] = 'v'; // lu:4
            continue;
        } else {
            return std::nullopt;
        }
        if (count == maxSyllableLetters)
            return std::nullopt;
        letters[count++] = letter;
        afterTone = false;
    }
    if (count > 0 || out.isEmpty())
        return std::nullopt;
    return out;
}

} // namespace mandarin
