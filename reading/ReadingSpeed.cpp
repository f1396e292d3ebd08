#include "ReadingSpeed.h"

// The speech layer says what factor each rate speaks at; where it does not
// say yet, the same rule is kept here.
#if __has_include("SpeechRate.h")
#include "SpeechRate.h"
#define TINGSHU_HAS_SPEECH_RATE 1
#endif

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace ReadingSpeed {

double factor(int rate)
{
#ifdef TINGSHU_HAS_SPEECH_RATE
    return speech::speedFactor(std::clamp(rate, kSlowestRate, kFastestRate));
#else
    // Each step is the tenth root of 3: the fastest rate is three times the
    // normal speed. espeak-ng speaks no slower than 80 words a minute, 0.46 of
    // its normal 175, and the slowest steps are held there.
    const double asked = std::pow(3.0, std::clamp(rate, kSlowestRate, kFastestRate) / 10.0);
    return std::max(asked, 80.0 / 175.0);
#endif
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
