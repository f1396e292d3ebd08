// reading_cpu_ratio_window: the real program reading a text as a user runs it
// (tingshu on a private X display with a window manager, the text opened from
// its command line, F5 pressed in its window) against espeak-ng's own command line speaking the
// same text to the same test sink, in the same run: CPU seconds (user and system, of the process
// and every process it starts) per second of sound heard at the sink, ours over theirs (goal at
// most 1.2). The two take turns, the reader paused (F6) while the command line speaks, so that
// whatever else the machine does falls on both. reading_cpu_window_ms_per_s and
// reading_cpu_espeak_ms_per_s are the two sides' own figures, CPU milliseconds per second heard.
#include "BenchSupport.h"
#include "SinkRecording.h"
#include "XDisplay.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

bool runUntil(const std::function<bool()> &done, int limitMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// Seconds on a CPU (user and system) of a process's threads, to the
// nanosecond (the scheduler's own account: clock ticks are too coarse for the
// hundredth of a core that reading takes).
double runSeconds(qint64 pid)
{
    double total = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(task) + QStringLiteral("/schedstat"));
        if (stat.open(QIODevice::ReadOnly))
            total += stat.readAll().split(' ').value(0).toDouble() / 1e9;
    }
    return total;
}

// The same of the process and all its descendants, alive or ended and waited for.
double treeCpuSeconds(qint64 root)
{
    struct Stat
    {
        qint64 parent = 0;
        double waitedChildren = 0;
    };
    QHash<qint64, Stat> all;
    const double ticks = double(sysconf(_SC_CLK_TCK));
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // The command name in parentheses may hold spaces: count the fields after it.
        const QList<QByteArray> f = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (f.size() < 15)
            continue;
        all.insert(pid,
                   {f.at(1).toLongLong(), (f.at(13).toDouble() + f.at(14).toDouble()) / ticks});
    }
    double total = 0;
    QList<qint64> open {root};
    while (!open.isEmpty()) {
        const qint64 pid = open.takeLast();
        total += runSeconds(pid) + all.value(pid).waitedChildren;
        for (auto it = all.cbegin(); it != all.cend(); ++it) {
            if (it.value().parent == pid)
                open.append(it.key());
        }
    }
    return total;
}

// Seconds of sound the sink played between two samples: the 50 ms stretches
// that hold some, so that a side that falls silent or stutters is heard less.
double secondsHeard(const SinkRecording &sink, qsizetype from, qsizetype to)
{
    constexpr qsizetype kStretch = SinkRecording::kRate / 20;
    qsizetype loud = 0;
    for (qsizetype at = from; at + kStretch <= to; at += kStretch) {
        const qsizetype sound = sink.firstSound(at);
        if (sound >= 0 && sound < at + kStretch)
            ++loud;
    }
    return double(loud) * kStretch / SinkRecording::kRate;
}

struct Turn
{
    double cpu = 0;
    double heard = 0;
};

// CPU and sound heard over `seconds` of a process that is speaking now,
// counted from a second after its sound began.
Turn measure(qint64 pid, SinkRecording &sink, const QElapsedTimer &clock, int seconds)
{
    runFor(1000);
    const double cpuBefore = treeCpuSeconds(pid);
    const qsizetype from = sink.sampleAt(double(clock.nsecsElapsed()) / 1e6);
    runFor(seconds * 1000);
    const double cpu = treeCpuSeconds(pid) - cpuBefore;
    const qsizetype to = sink.sampleAt(double(clock.nsecsElapsed()) / 1e6);
    // The recording arrives a little after the sound: wait for it to cover `to`.
    runUntil([&] { return sink.sampleCount() >= to; }, 2000);
    return {cpu, secondsHeard(sink, from, std::min(to, sink.sampleCount()))};
}

bool soundStarts(SinkRecording &sink, const QElapsedTimer &clock, int limitMs)
{
    const qsizetype from = sink.sampleAt(double(clock.nsecsElapsed()) / 1e6);
    return runUntil([&] { return sink.firstSound(from) >= 0; }, limitMs);
}

// Presses the key in the window, made active as a user's click would.
bool press(const QProcessEnvironment &env, xcb_window_t window, const char *key)
{
    QProcess xdotool;
    xdotool.setProcessEnvironment(env);
    xdotool.start(u"xdotool"_qs,
                  {u"windowactivate"_qs, u"--sync"_qs, QString::number(window), u"key"_qs,
                   QString::fromLatin1(key)});
    return xdotool.waitForFinished(15000) && xdotool.exitCode() == 0;
}

int fail(const char *why)
{
    std::fprintf(stderr, "bench_reading_cpu_window: %s\n", why);
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(u"../tingshu"_qs);
    if (!QFileInfo(program).isExecutable())
        return fail("the program (build/tingshu) is not built");
    for (const char *tool : {"xdotool", "espeak-ng", "parec"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return fail(qPrintable(QStringLiteral("%1 is not installed").arg(tool)));
    }
    const int seconds = qEnvironmentVariableIsSet("TINGSHU_BENCH_SECONDS")
        ? qEnvironmentVariableIntValue("TINGSHU_BENCH_SECONDS")
        : 60;
    const QString text = bench::corpusPath(u"lunyu.utf8.txt"_qs);

    QElapsedTimer clock;
    clock.start();
    SinkRecording sink(clock);
    if (!sink.waitRunning(5000))
        return fail("cannot record the test sink's monitor; run it through `make bench`");
    bench::XDisplay display;
    if (const QString why = display.start(); !why.isEmpty())
        return fail(qPrintable(why));

    // A first run's settings, and no session bus: nothing of the user's is read or touched.
    QTemporaryDir home;
    QProcessEnvironment env = display.environment();
    env.insert(u"XDG_CONFIG_HOME"_qs, home.filePath(u"config"_qs));
    env.insert(u"XDG_DATA_HOME"_qs, home.filePath(u"data"_qs));
    env.insert(u"XDG_CACHE_HOME"_qs, home.filePath(u"cache"_qs));
    env.remove(u"DBUS_SESSION_BUS_ADDRESS"_qs);

    QProcess reader;
    reader.setProcessEnvironment(env);
    reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    reader.setStandardOutputFile(QProcess::nullDevice());
    reader.start(program, {text});
    const auto stopReader = qScopeGuard([&] {
        reader.kill();
        reader.waitForFinished(5000);
    });
    xcb_window_t window = 0;
    for (int i = 0; i < 400 && !window; ++i) {
        display.drainEvents(50);
        window = display.clientWindowOf(reader.processId());
    }
    if (!window)
        return fail("the program's window did not show");
    runFor(1500); // settled: the text laid out, the index loaded
    if (!press(env, window, "F5") || !soundStarts(sink, clock, 10000))
        return fail("the program did not start reading on F5");

    constexpr int kRounds = 3;
    const int roundSeconds = std::max(2, seconds / kRounds);
    Turn ours;
    Turn theirs;
    for (int round = 0; round < kRounds; ++round) {
        if (round > 0 && (!press(env, window, "F6") || !soundStarts(sink, clock, 10000)))
            return fail("the program did not read on after F6");
        const Turn reading = measure(reader.processId(), sink, clock, roundSeconds);
        ours.cpu += reading.cpu;
        ours.heard += reading.heard;
        if (!press(env, window, "F6"))
            return fail("could not pause the program");
        runFor(500);

        QProcess espeak;
        espeak.start(u"espeak-ng"_qs, {u"-v"_qs, u"cmn-latn-pinyin"_qs, u"-f"_qs, text});
        if (!espeak.waitForStarted(5000) || !soundStarts(sink, clock, 10000))
            return fail("espeak-ng did not speak");
        const Turn command = measure(espeak.processId(), sink, clock, roundSeconds);
        theirs.cpu += command.cpu;
        theirs.heard += command.heard;
        espeak.kill();
        espeak.waitForFinished(5000);
        runFor(500);
    }
    if (ours.heard <= 0 || theirs.heard <= 0 || theirs.cpu <= 0)
        return fail("no sound heard, or no CPU time measured, on one side");
    const double oursPerSecond = ours.cpu / ours.heard;
    const double theirsPerSecond = theirs.cpu / theirs.heard;
    bench::report("reading_cpu_window_ms_per_s", 1000 * oursPerSecond, "ms/s");
    bench::report("reading_cpu_espeak_ms_per_s", 1000 * theirsPerSecond, "ms/s");
    bench::report("reading_cpu_ratio_window", oursPerSecond / theirsPerSecond, "x");
    return 0;
}
