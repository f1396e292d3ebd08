/*
 * Turns a number of seconds or bytes into short display text, choosing the unit by the size of the
 * value.
 */
#include "DurationText.h"

namespace ui {

QString durationText(qint64 seconds)
{
    if (seconds >= 3600)
        return QStringLiteral("%1小时%2分")
            .arg(seconds / 3600)
            .arg((seconds % 3600) / 60, 2, 10, QChar(u'0'));
    if (seconds >= 60)
        return QStringLiteral("%1分%2秒").arg(seconds / 60).arg(seconds % 60, 2, 10, QChar(u'0'));
    return QStringLiteral("%1秒").arg(seconds);
}

QString sizeText(qint64 bytes)
{
    constexpr double kMB = 1e6;
    if (bytes >= 1'000'000'000)
        return QStringLiteral("%1 GB").arg(double(bytes) / 1e9, 0, 'f', 1);
    if (bytes >= 1'000'000)
        return QStringLiteral("%1 MB").arg(qint64(double(bytes) / kMB + 0.5));
    // Rounds to the nearest thousand but never below 1: 1499 bytes give 1 KB, 1500 give 2, 0 gives
    // 1.
    return QStringLiteral("%1 KB").arg(std::max<qint64>(1, (bytes + 500) / 1000));
}

} // namespace ui
