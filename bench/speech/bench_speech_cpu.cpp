#include "BenchSupport.h"
#include "EspeakVoice.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QMediaDevices>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

using namespace speech;

namespace {

// Runs the event loop for `ms` without waking it more than once.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Context switches so far (voluntary and not) of this process's threads but `except`: each one
// is a thread of ours that woke up or was put to sleep.
qint64 contextSwitches(const QString &except)
{
    qint64 total = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (task == except)
            continue;
        QFile status(tasks.filePath(task) + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:")
                || line.startsWith("nonvoluntary_ctxt_switches:"))
                total += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
    }
    return total;
}

// User and system time of another process so far, from /proc/PID/stat.
double childCpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // The command name in parentheses may hold spaces: count the fields after it.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    const double ticks = double(sysconf(_SC_CLK_TCK));
    return (fields.at(11).toDouble() + fields.at(12).toDouble()) / ticks;
}

// Wake-ups per second of this process's threads while the voice holds a paused reading.
double pausedWakeupsPerSecond(EspeakVoice &voice, const QString &text)
{
    voice.say(text);
    runFor(2000);
    voice.pause();
    // What was under way when it paused (a segment being synthesised) settles first.
    runFor(1000);
    // Counted from a thread of the benchmark's own, so that ending the count wakes nothing
    // before it is taken.
    constexpr int kMeasureMs = 4000;
    qint64 switches = 0;
    QEventLoop loop;
    std::thread counter([&] {
        const QString self = QString::number(qint64(syscall(SYS_gettid)));
        const qint64 before = contextSwitches(self);
        std::this_thread::sleep_for(std::chrono::milliseconds(kMeasureMs));
        switches = contextSwitches(self) - before;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    counter.join();
    voice.resume();
    voice.stop();
    return double(switches) * 1000.0 / kMeasureMs;
}

// CPU seconds this process spends reading the text aloud for `seconds`, counted from a second
// after Speak (so that neither side's start-up counts).
double ownReadingCpu(EspeakVoice &voice, const QString &text, int seconds)
{
    voice.say(text);
    runFor(1000);
    const double before = bench::processCpuSeconds();
    runFor(seconds * 1000);
    const double used = bench::processCpuSeconds() - before;
    voice.stop();
    return used;
}

// The same for espeak-ng's own command line playing the file to the same server.
double commandLineReadingCpu(const QString &path, int seconds)
{
    QProcess espeak;
    espeak.start(
        QStringLiteral("espeak-ng"),
        {QStringLiteral("-v"), QStringLiteral("cmn-latn-pinyin"), QStringLiteral("-f"), path});
    if (!espeak.waitForStarted(5000))
        return 0;
    runFor(1000);
    const double before = childCpuSeconds(espeak.processId());
    runFor(seconds * 1000);
    const double used = childCpuSeconds(espeak.processId()) - before;
    espeak.kill();
    espeak.waitForFinished(5000);
    return used;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (QMediaDevices::audioOutputs().isEmpty()) {
        std::fprintf(stderr, "bench_speech_cpu: no audio output; run it through `make bench`\n");
        return 1;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty()) {
        std::fprintf(stderr, "bench_speech_cpu: espeak-ng (the command) is not installed\n");
        return 1;
    }
    const int seconds = qEnvironmentVariableIsSet("TINGSHU_BENCH_SECONDS")
        ? qEnvironmentVariableIntValue("TINGSHU_BENCH_SECONDS")
        : 60;
    const QString path = bench::corpusPath(QStringLiteral("lunyu.utf8.txt"));
    const QString text = QString::fromUtf8(bench::readCorpus(QStringLiteral("lunyu.utf8.txt")));

    EspeakVoice voice;
    // The engine and its Mandarin dictionary load once per process, before anything counts.
    voice.setRate(10);
    voice.say(QStringLiteral("好"));
    voice.waitUntilDone(-1);
    voice.setRate(0);

    bench::report("paused_wakeups_per_s", pausedWakeupsPerSecond(voice, text), "1/s");

    // The two sides alternate, so that whatever else the machine does falls on both.
    constexpr int kRounds = 3;
    const int roundSeconds = std::max(1, seconds / kRounds);
    double ours = 0;
    double theirs = 0;
    for (int round = 0; round < kRounds; ++round) {
        ours += ownReadingCpu(voice, text, roundSeconds);
        theirs += commandLineReadingCpu(path, roundSeconds);
    }
    if (theirs <= 0) {
        std::fprintf(stderr, "bench_speech_cpu: could not measure espeak-ng's CPU time\n");
        return 1;
    }
    bench::report("reading_cpu_ratio", ours / theirs, "x");
    return 0;
}
