#pragma once

#include <QStringView>

namespace mandarin {

// The measure words (and numeral units) that may follow a number, with what they do to it:
// 2个 is said 两个, and the tone change of 一 before them (1个 yi2 ge4, 1本 yi4 ben3).
class MeasureWords
{
public:
    struct Match
    {
        qsizetype length = 0; // 0: no measure word here
        bool counts = false; // a bare 2 before it is 两
        int tone = 0; // tone of its first syllable, 0 where 一 keeps its own tone before it
    };

    static Match at(QStringView text, qsizetype pos);
};

} // namespace mandarin
