#pragma once

#include <QString>
#include <QStringView>

namespace mandarin {

// Finds the extent of a number written in digits and says it as a Chinese reader would, from
// its form (26.8, 3.6%, 3/4, 8:30, 2024-10-01, 3-5, 1,234) and from the hanzi around it
// (2024年, 第12章, 2个, 电话 010-12345678). The hanzi themselves are not part of it.
class NumberScanner
{
public:
    struct Result
    {
        qsizetype end = 0;
        QString reading;
    };

    // Whether a number starts at `pos`: a digit, or a minus sign or currency sign before one.
    static bool startsAt(QStringView text, qsizetype pos);
    // The number starting at `start`, where startsAt() holds; end is past start.
    static Result scan(QStringView text, qsizetype start);
};

} // namespace mandarin
