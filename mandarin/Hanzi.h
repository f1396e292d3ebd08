#pragma once

#include <QStringView>

#include <string_view>

namespace mandarin {

// The CJK ideographs the dictionaries spell words with: the unified blocks
// and their extensions, the compatibility block, 〇 and the iteration mark 々.
constexpr bool isHanCodePoint(char32_t c)
{
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF)
        || (c >= 0x20000 && c <= 0x323AF) || (c >= 0xF900 && c <= 0xFAFF) || c == 0x3007
        || c == 0x3005;
}

// The code point at `i` and how many UTF-16 units it takes (a lone surrogate
// counts as itself, one unit).
inline char32_t codePointAt(QStringView text, qsizetype i, int *units)
{
    const char16_t u = text[i].unicode();
    if (QChar::isHighSurrogate(u) && i + 1 < text.size()
        && QChar::isLowSurrogate(text[i + 1].unicode())) {
        *units = 2;
        return QChar::surrogateToUcs4(u, text[i + 1].unicode());
    }
    *units = 1;
    return u;
}

// Whether `c` is one of the characters of `set`; never the 0 that stands for
// no neighbour.
constexpr bool among(char32_t c, std::u32string_view set)
{
    return c && set.find(c) != std::u32string_view::npos;
}

} // namespace mandarin
