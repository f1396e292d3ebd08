#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

// What the test sink plays, recorded from its monitor with parec from before
// Speak on, every sample timed by when the sink played it: where the
// listener would hear it.
//
// The null sink plays silence when nothing plays into it, so the recording
// runs on without a gap at the sink's own pace: sample k was played k/rate
// after the first. When that first sample was played is taken from the
// piece that came soonest after it was recorded: the earliest arrival less
// the samples it held. What the recording still adds is that piece's own
// delivery, at most the requested 5 ms: the times are as late as that, never
// earlier than the sound.
class SinkRecording
{
public:
    static constexpr int kRate = 22050;

    explicit SinkRecording(const QElapsedTimer &clock)
        : m_clock(clock)
    {
        const QByteArray monitor = qgetenv("TINGSHU_TEST_SINK_MONITOR");
        QObject::connect(&m_parec, &QProcess::readyReadStandardOutput, &m_parec,
                         [this] { take(); });
        m_parec.start(QStringLiteral("parec"),
                      {QStringLiteral("--device=%1")
                           .arg(monitor.isEmpty() ? QStringLiteral("test.monitor")
                                                  : QString::fromLocal8Bit(monitor)),
                       QStringLiteral("--format=s16le"), QStringLiteral("--rate=%1").arg(kRate),
                       QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=5")});
    }
    ~SinkRecording()
    {
        m_parec.kill();
        m_parec.waitForFinished(2000);
    }

    // True once the recording runs (within `limitMs`).
    bool waitRunning(int limitMs)
    {
        QElapsedTimer waited;
        waited.start();
        while (m_samples.size() < kRate / 10 && waited.elapsed() < limitMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return m_samples.size() >= kRate / 10;
    }

    qsizetype sampleCount() const { return qsizetype(m_samples.size()); }
    // The time on the clock at which the sink played sample k.
    double playedAtMs(qsizetype k) const { return m_firstPlayedMs + 1000.0 * double(k) / kRate; }
    // The first sample played at or after `ms`.
    qsizetype sampleAt(double ms) const
    {
        return qsizetype(std::max(0.0, (ms - m_firstPlayedMs) * kRate / 1000.0));
    }
    // The first sample from `from` on louder than `threshold`, or -1.
    qsizetype firstSound(qsizetype from, int threshold = 8) const
    {
        for (qsizetype k = std::max<qsizetype>(0, from); k < sampleCount(); ++k) {
            if (std::abs(int(m_samples[size_t(k)])) > threshold)
                return k;
        }
        return -1;
    }
    // Where sound starts after at least `silenceMs` of silence, from `from` on.
    std::vector<qsizetype> onsets(qsizetype from, int silenceMs, int threshold = 8) const
    {
        std::vector<qsizetype> found;
        const qsizetype quiet = qsizetype(silenceMs) * kRate / 1000;
        qsizetype silent = quiet; // the recording starts in silence
        for (qsizetype k = std::max<qsizetype>(0, from); k < sampleCount(); ++k) {
            if (std::abs(int(m_samples[size_t(k)])) <= threshold) {
                ++silent;
                continue;
            }
            if (silent >= quiet)
                found.push_back(k);
            silent = 0;
        }
        return found;
    }

private:
    void take()
    {
        const double at = double(m_clock.nsecsElapsed()) / 1e6;
        m_pending += m_parec.readAllStandardOutput();
        const qsizetype whole = m_pending.size() / 2 * 2;
        const auto *s = reinterpret_cast<const qint16 *>(m_pending.constData());
        m_samples.insert(m_samples.end(), s, s + whole / 2);
        m_pending.remove(0, whole);
        // The last sample of this piece was played no later than its arrival.
        m_firstPlayedMs =
            std::min(m_firstPlayedMs, at - 1000.0 * double(m_samples.size() - 1) / kRate);
    }

    const QElapsedTimer &m_clock;
    QProcess m_parec;
    QByteArray m_pending;
    std::vector<qint16> m_samples;
    double m_firstPlayedMs = std::numeric_limits<double>::max();
};
