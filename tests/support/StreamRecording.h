#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QProcess>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace testsupport {

// The index of this process's stream on the audio server, or -1.
inline int ownSinkInput()
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sink-inputs")});
    if (!pactl.waitForFinished(5000))
        return -1;
    const QString pid = QString::number(QCoreApplication::applicationPid());
    int index = -1;
    for (const QString &line : QString::fromUtf8(pactl.readAllStandardOutput()).split(u'\n')) {
        if (line.startsWith(QStringLiteral("Sink Input #")))
            index = line.mid(12).toInt();
        if (line.contains(QStringLiteral("application.process.id = \"") + pid + u'"'))
            return index;
    }
    return -1;
}

// What one stream plays into the server, recorded as it arrives, each piece with the time
// (on `clock`) at which it came.
struct StreamRecording
{
    struct Piece
    {
        qint64 atMs;
        QByteArray samples;
    };

    StreamRecording(int sinkInput, const QElapsedTimer &clock)
    {
        start(QStringLiteral("--monitor-stream=%1").arg(sinkInput), clock);
    }
    // Everything that reaches the sink whose monitor source is `monitor` ("test.monitor").
    StreamRecording(const QString &monitor, const QElapsedTimer &clock)
    {
        start(QStringLiteral("--device=") + monitor, clock);
    }
    // Takes what waits in the pipe now, as recorded before `atMs`: a busy test process may
    // read it late, and it must not count as sound after a change made at that time.
    void drainBefore(qint64 atMs)
    {
        parec.waitForReadyRead(0);
        const QByteArray waiting = parec.readAllStandardOutput();
        if (!waiting.isEmpty())
            pieces.append({atMs - 1, waiting});
    }
    ~StreamRecording()
    {
        parec.kill();
        parec.waitForFinished(2000);
    }
    // The loudest sample and the RMS of what arrived between the two times.
    std::pair<int, double> level(qint64 fromMs, qint64 toMs) const
    {
        int peak = 0;
        double sum = 0;
        qint64 count = 0;
        for (const Piece &p : pieces) {
            if (p.atMs < fromMs || p.atMs >= toMs)
                continue;
            const auto *s = reinterpret_cast<const qint16 *>(p.samples.constData());
            for (qsizetype i = 0; i < p.samples.size() / 2; ++i) {
                peak = std::max(peak, std::abs(int(s[i])));
                sum += double(s[i]) * s[i];
                ++count;
            }
        }
        return {peak, count ? std::sqrt(sum / double(count)) : 0.0};
    }

    // Milliseconds from `atMs` to the arrival of the last piece with sound in it (a sample
    // louder than `threshold`); 0 when nothing sounded after it.
    qint64 soundLastsAfter(qint64 atMs, int threshold = 2) const
    {
        qint64 last = 0;
        for (const Piece &p : pieces) {
            if (p.atMs < atMs)
                continue;
            const auto *s = reinterpret_cast<const qint16 *>(p.samples.constData());
            for (qsizetype i = 0; i < p.samples.size() / 2; ++i) {
                if (std::abs(int(s[i])) > threshold) {
                    last = std::max(last, p.atMs - atMs);
                    break;
                }
            }
        }
        return last;
    }

    QProcess parec;
    QList<Piece> pieces;

private:
    void start(const QString &source, const QElapsedTimer &clock)
    {
        QObject::connect(&parec, &QProcess::readyReadStandardOutput, &parec, [this, &clock] {
            pieces.append({clock.elapsed(), parec.readAllStandardOutput()});
        });
        parec.start(QStringLiteral("parec"),
                    {source, QStringLiteral("--format=s16le"), QStringLiteral("--rate=22050"),
                     QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20")});
    }
};

} // namespace testsupport
