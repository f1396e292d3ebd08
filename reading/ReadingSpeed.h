#pragma once

#include <QString>

// The reading's speed as people say it: a factor of the voice's normal speed
// (1.0×, 1.5×), for the rate's steps of −10 … 10 that the voice takes.
namespace ReadingSpeed {

constexpr int kSlowestRate = -10;
constexpr int kFastestRate = 10;

// The factor a rate speaks at.
double factor(int rate);
// The rate whose factor is nearest.
int rateFor(double factor);
// "1.5×", with one decimal.
QString factorText(double factor);

} // namespace ReadingSpeed
