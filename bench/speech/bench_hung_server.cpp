// The reader's thread while the sound server hangs: how long its event loop stands still at
// the longest, against the same reading on a server that answers, and how soon the user is
// told. The server is a private PulseAudio the bench stops with SIGSTOP, as a hung desktop
// sound server (or one stopped in a debugger) behaves.
#include "BenchSupport.h"
#include "EspeakVoice.h"
#include "PrivateSoundServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace speech;

namespace {

const QString kText = QStringLiteral("天地玄黄，宇宙洪荒。日月盈昃，辰宿列张。").repeated(10);

// The longest gap between turns of this thread's event loop while `work` runs and until
// `done` says so or `limitMs` have passed.
template<typename Work, typename Done>
double longestStallMs(Work work, Done done, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    tick.start(5);
    QCoreApplication::processEvents();
    last = clock.nsecsElapsed();
    work();
    longest = std::max(longest, clock.nsecsElapsed() - last); // the call itself
    last = clock.nsecsElapsed();
    while (!done() && clock.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return double(longest) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    for (const char *program : {"pulseaudio", "pactl"}) {
        if (QStandardPaths::findExecutable(QString::fromUtf8(program)).isEmpty()) {
            bench::reportSkipped("hung_server_longest_stall",
                                 QStringLiteral("%1 is not installed").arg(program));
            return 0;
        }
    }
    testsupport::PrivateSoundServer server;
    if (!server.start()) {
        bench::reportSkipped("hung_server_longest_stall",
                             QStringLiteral("a private PulseAudio did not start"));
        return 1;
    }
    EspeakVoice voice;
    voice.setRate(10);
    voice.say(QStringLiteral("好"));
    voice.waitUntilDone(-1);
    voice.setRate(0);

    bool failed = false;
    QObject::connect(&voice, &Voice::errorOccurred, [&] { failed = true; });

    // The peer: starting a reading on a server that answers, and a second of it.
    const double answering = longestStallMs([&] { voice.say(kText); }, [] { return false; }, 1000);
    voice.stop();

    // A server hung before the reading starts: from 朗读 to the message.
    server.freeze(true);
    QElapsedTimer told;
    told.start();
    // Told by errorOccurred, or by say() itself when it waited for the server to answer.
    const double before =
        longestStallMs([&] { failed = !voice.say(kText); }, [&] { return failed; }, 20000);
    const double toldAfter = double(told.elapsed());
    const bool toldBefore = failed;
    server.freeze(false);
    voice.stop();

    // A server that hangs mid-reading.
    failed = false;
    voice.say(kText);
    QElapsedTimer reading;
    reading.start();
    while (reading.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    server.freeze(true);
    const double during = longestStallMs([] {}, [&] { return failed; }, 20000);
    server.freeze(false);
    voice.stop();

    if (!toldBefore || !failed) {
        std::fprintf(stderr, "bench_hung_server: the hung server was never reported\n");
        return 1;
    }
    const double longest = std::max(before, during);
    bench::report("hung_server_longest_stall", longest, "ms");
    bench::report("hung_server_stall_vs_answering_server", longest / std::max(answering, 1.0), "x");
    bench::report("hung_server_message_after", toldAfter, "ms");
    return 0;
}
