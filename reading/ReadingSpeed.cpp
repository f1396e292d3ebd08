#include "ReadingSpeed.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace ReadingSpeed {

double factor(int rate)
{
    // Each step is the tenth root of 3: the fastest rate is three times the
    // normal speed, the slowest a third of it.
    return std::pow(3.0, std::clamp(rate, kSlowestRate, kFastestRate) / 10.0);
}

int rateFor(double wanted)
{
    int best = 0;
    for (int rate = kSlowestRate; rate <= kFastestRate; ++rate) {
        if (std::abs(factor(rate) - wanted) < std::abs(factor(best) - wanted))
            best = rate;
    }
    return best;
}

QString factorText(double factor)
{
    return QString::number(factor, 'f', 1) + QChar(0x00D7);
}

} // namespace ReadingSpeed
