#include "LatinReading.h"

#include "CharClass.h"
#include "NumberSpeller.h"

#include <string>

namespace mandarin {

namespace {

enum class PieceKind { Letters, Digits, Other };

PieceKind kindOf(char16_t c)
{
    if (CharClass::isDigit(c))
        return PieceKind::Digits;
    if (CharClass::isLatinLetter(c) || c == u'\'' || c == 0x2019)
        return PieceKind::Letters;
    return PieceKind::Other;
}

bool isVowel(char16_t c)
{
    const char16_t f = CharClass::foldWidth(c) | 0x20;
    return f == u'a' || f == u'e' || f == u'i' || f == u'o' || f == u'u' || f == u'y'
        || (c >= 0xC0 && c <= 0x24F); // accented letters are vowels nearly always
}

bool isUpper(char16_t c)
{
    const char16_t f = CharClass::foldWidth(c);
    return f >= u'A' && f <= u'Z';
}

// The voice names capital letters one by one where they stand apart (C P U); run together
// it reads some of them as pinyin (CPU alone is "cpu"), so abbreviations go letter by letter.
void spell(SyllableWriter &out, QStringView letters)
{
    for (const QChar c : letters) {
        const char16_t f = CharClass::foldWidth(c.unicode());
        if (f == u'\'' || f == 0x2019)
            continue;
        const char16_t upper = (f >= u'a' && f <= u'z') ? char16_t(f - 0x20) : f;
        out.add(QStringView(&upper, 1));
    }
}

void sayLetters(SyllableWriter &out, QStringView letters)
{
    bool allUpper = true, anyVowel = false;
    for (const QChar c : letters) {
        allUpper = allUpper && (isUpper(c.unicode()) || c == u'\'');
        anyVowel = anyVowel || isVowel(c.unicode());
    }
    // CPU, USB, AI, mp, www, Qt: abbreviations and runs without a vowel are spelled; longer
    // capitals are a word written loud (HELLO), said as the word.
    if ((allUpper && letters.size() >= 2 && letters.size() <= 4)
        || (!anyVowel && letters.size() <= 5)) {
        spell(out, letters);
        return;
    }
    QString word;
    word.reserve(letters.size());
    for (const QChar c : letters) {
        const char16_t f = CharClass::foldWidth(c.unicode());
        word += QChar(allUpper && letters.size() > 4 && f >= u'A' && f <= u'Z' ? char16_t(f + 0x20)
                                                                               : f);
    }
    out.add(QStringView(word));
}

// Digits inside a name: small numbers as numbers (win10 十), longer ones digit by digit
// (h264 二六四), as they are said.
void sayDigits(SyllableWriter &out, QStringView digits, NumberSpeller::One one)
{
    std::string ascii;
    ascii.reserve(std::size_t(digits.size()));
    for (const QChar c : digits)
        ascii += char('0' + CharClass::digitValue(c.unicode()));
    if (ascii.size() <= 2 && one == NumberSpeller::One::Yi)
        NumberSpeller::cardinal(out, ascii);
    else
        NumberSpeller::digits(out, ascii, one);
}

const char *symbolName(char16_t c)
{
    switch (c) {
    case u'.':
        return "dot";
    case u'/':
        return "slash";
    case u'@':
        return "at";
    case u'-':
        return "dash";
    case u'_':
        return "underscore";
    case u':':
        return "colon";
    default:
        return nullptr;
    }
}

// The pieces of a word or address, each said as it is: letters, digits, and the symbols
// between them by their names where `symbols` holds (in addresses) or as a pause.
QString sayPieces(QStringView text, NumberSpeller::One one, bool symbols)
{
    QString reading;
    SyllableWriter out(reading);
    qsizetype i = 0;
    while (i < text.size()) {
        const PieceKind kind = kindOf(text[i].unicode());
        qsizetype j = i + 1;
        if (kind != PieceKind::Other) {
            while (j < text.size() && kindOf(text[j].unicode()) == kind)
                ++j;
        }
        const QStringView piece = text.mid(i, j - i);
        if (kind == PieceKind::Letters)
            sayLetters(out, piece);
        else if (kind == PieceKind::Digits)
            sayDigits(out, piece, one);
        else if (const char *name = symbols ? symbolName(piece[0].unicode()) : nullptr)
            out.add(name);
        i = j;
    }
    return reading;
}

} // namespace

QString LatinReading::word(QStringView token)
{
    // A hyphen between parts (Wi-Fi) is a pause between words: the space is enough.
    return sayPieces(token, NumberSpeller::One::Yi, false);
}

QString LatinReading::address(QStringView address)
{
    // The scheme is not said: nobody reads "https colon slash slash" aloud.
    for (const QLatin1StringView scheme :
         {QLatin1StringView("https://"), QLatin1StringView("http://"),
          QLatin1StringView("ftp://")}) {
        if (address.startsWith(scheme, Qt::CaseInsensitive)) {
            address = address.mid(scheme.size());
            break;
        }
    }
    // 163.com: digits in an address are said one by one, 1 as yao1.
    return sayPieces(address, NumberSpeller::One::Yao, true);
}

} // namespace mandarin
