#include "ReadingSpeed.h"

// The speech layer says what factor each rate speaks at.
#include "SpeechRate.h"

#include <algorithm>
#include <cmath>

namespace ReadingSpeed {

double factor(int rate)
{
    return speech::speedFactor(std::clamp(rate, kSlowestRate, kFastestRate));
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
