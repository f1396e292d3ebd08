#pragma once

#include <QChar>
#include <QStringView>

namespace mandarin {

// The character classes the run splitter needs, as cheap inline tests on UTF-16 units: this
// runs on every character of every text read, so no table look-ups through QChar's Unicode
// database on the path that hanzi take.
struct CharClass
{
    // A CJK ideograph in the BMP, or the iteration mark 々 and the ideographic zero 〇.
    static constexpr bool isHanBmp(char16_t c)
    {
        return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF)
            || (c >= 0xF900 && c <= 0xFAFF) || c == 0x3005 || c == 0x3007;
    }

    // A CJK ideograph outside the BMP (extensions B to H, compatibility supplement).
    static constexpr bool isHanAstral(char32_t c)
    {
        return (c >= 0x20000 && c <= 0x2FA1F) || (c >= 0x30000 && c <= 0x323AF);
    }

    // An ASCII or full-width digit; its value, or -1.
    static constexpr int digitValue(char16_t c)
    {
        if (c >= u'0' && c <= u'9')
            return c - u'0';
        if (c >= 0xFF10 && c <= 0xFF19)
            return c - 0xFF10;
        return -1;
    }
    static constexpr bool isDigit(char16_t c) { return digitValue(c) >= 0; }

    // Full-width ASCII forms (！ to ～) as their ASCII counterparts; anything else unchanged.
    static constexpr char16_t foldWidth(char16_t c)
    {
        return (c >= 0xFF01 && c <= 0xFF5E) ? char16_t(c - 0xFF01 + 0x21) : c;
    }

    // An ASCII letter, or a full-width one.
    static constexpr bool isAsciiLetter(char16_t c)
    {
        const char16_t f = foldWidth(c);
        return (f >= u'a' && f <= u'z') || (f >= u'A' && f <= u'Z');
    }

    // A letter of the Latin script: ASCII, full-width, Latin-1 and Latin Extended-A/B (for
    // pinyin with ü and for words such as café).
    static constexpr bool isLatinLetter(char16_t c)
    {
        return isAsciiLetter(c) || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
    }

    static constexpr bool isSpace(char16_t c)
    {
        return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == 0x0B || c == 0x0C
            || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028
            || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
    }

    // The character at i, or 0 past either end, folded to ASCII where it is a full-width form.
    static char16_t foldedAt(QStringView text, qsizetype i)
    {
        return (i >= 0 && i < text.size()) ? foldWidth(text[i].unicode()) : char16_t(0);
    }
};

} // namespace mandarin
