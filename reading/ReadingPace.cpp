#include "ReadingPace.h"

#include <algorithm>
#include <cmath>

namespace {

// The speed is measured over this much of the recent reading.
constexpr qint64 kSpeedWindowMs = 30'000;
// And only once this much has been heard, lest the first word's pace decide.
constexpr qint64 kLeastHeardMs = 2'000;

} // namespace

void ReadingPace::start(qsizetype textLength, qint64 now, qsizetype from)
{
    if (const double heard = msPerUnit(); heard > 0)
        m_knownMsPerUnit = heard;
    m_length = textLength;
    m_position = std::clamp<qsizetype>(from, 0, textLength);
    m_pausedAt = -1;
    m_samples = {{now, m_position}};
}

void ReadingPace::restartSpeed(qint64 now)
{
    m_knownMsPerUnit = -1;
    m_samples = {{now, m_position}};
}

void ReadingPace::setPaused(bool paused, qint64 now)
{
    if (paused && m_pausedAt < 0) {
        m_pausedAt = now;
    } else if (!paused && m_pausedAt >= 0) {
        for (Sample &sample : m_samples)
            sample.time += now - m_pausedAt;
        m_pausedAt = -1;
    }
}

void ReadingPace::heard(qsizetype position, qint64 now)
{
    m_position = std::max(m_position, position);
    m_samples.append({now, m_position});
    // Keep one sample older than the window, so that the window is always spanned.
    while (m_samples.size() > 2 && now - m_samples.at(1).time >= kSpeedWindowMs)
        m_samples.removeFirst();
}

int ReadingPace::percent() const
{
    return m_length > 0 ? int(std::clamp<qsizetype>(m_position, 0, m_length) * 100 / m_length) : 0;
}

double ReadingPace::msPerUnit() const
{
    if (m_samples.size() < 2)
        return m_knownMsPerUnit;
    const Sample &first = m_samples.constFirst();
    const Sample &last = m_samples.constLast();
    const qint64 heardMs = last.time - first.time;
    const qsizetype read = last.position - first.position;
    if (heardMs < kLeastHeardMs || read <= 0)
        return m_knownMsPerUnit;
    return double(heardMs) / double(read);
}

qint64 ReadingPace::secondsLeft() const
{
    const double msPerUnit = this->msPerUnit();
    if (msPerUnit <= 0)
        return -1;
    const qsizetype left = std::max<qsizetype>(0, m_length - m_position);
    return qint64(std::ceil(double(left) * msPerUnit / 1000.0 - 1e-9));
}
