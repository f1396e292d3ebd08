/*
 * Maps rate steps exponentially to bounded speeds.
 */
#include "SpeechRate.h"

#include <algorithm>
#include <cmath>

namespace speech {

double speedFactor(int rate)
{
    rate = std::clamp(rate, -10, 10);
    // Step -10 gives 0.333, raised to 0.457.
    return std::clamp(std::pow(3.0, rate / 10.0), kSlowestSpeed, kFastestSpeed);
}

} // namespace speech
