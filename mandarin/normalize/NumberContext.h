#pragma once

#include <QStringView>

#include <string_view>

namespace mandarin {

// What the words around a number say about how it is read: an ordinal after 第, a code
// (phone, room, account number) said digit by digit after 电话 or before 室, a year before 年.
class NumberContext
{
public:
    // 第12章, 初2: the number names a place in a sequence, said without 两 or tone change.
    static bool isOrdinal(QStringView text, qsizetype start);
    // The integer `digits` at [start, end) is a code: said digit by digit, 1 as yao1.
    static bool isCode(QStringView text, qsizetype start, qsizetype end, std::string_view digits);
    // 电话：, 房间号是: a word naming a code comes just before `start`.
    static bool followsCodeWord(QStringView text, qsizetype start);
    // 2024年: a year, said digit by digit.
    static bool isYear(QStringView text, qsizetype end, qsizetype length);
    // 80后, 00后: a generation named by its decade, said digit by digit.
    static bool isGeneration(QStringView text, qsizetype end, qsizetype length, bool endsInZero);
};

} // namespace mandarin
