#pragma once

namespace speech {

// The voice's rate steps, -10 ... 10, as a factor of its normal speed: each step a factor of
// 3^(1/10), so that 10 is three times as fast and 0 the normal speed. espeak-ng speaks no
// slower than 80 words a minute, 0.46 of its normal 175: the slowest steps are held there.
// The voice page and the status line show this factor; the backend speaks at it.
double speedFactor(int rate);

// The slowest factor a voice speaks at, and the fastest.
inline constexpr double kSlowestSpeed = 80.0 / 175.0;
inline constexpr double kFastestSpeed = 3.0;

} // namespace speech
