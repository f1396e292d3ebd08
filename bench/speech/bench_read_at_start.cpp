// read_at_start_first_sound: ms from 朗读 pressed the moment the main window
// is shown, in a reader just started, to the first sound the test sink played
// (goal 300): the engine, its voice and the Mandarin front end all load on the
// way. start_to_first_sound: the same sound from the moment the program was
// started. Medians over fresh processes: this program starts itself as the
// reader (--reader) while it records the sink's monitor.
#include "BenchSupport.h"
#include "EspeakVoiceFactory.h"
#include "MainWindow.h"
#include "ReaderApplication.h"
#include "ReaderCommands.h"
#include "SinkRecording.h"
#include "TextArea.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <vector>

namespace {

constexpr int kRuns = 5;

// The monotonic clock's reading, which both processes share.
double nowMs()
{
    QElapsedTimer t;
    t.start();
    return double(t.msecsSinceReference());
}

// The reader: the program's own start-up, which shows the window; 朗读 is
// pressed at once and when is said on standard output.
int runAsReader(char **argv)
{
    int argc = 1; // the reader opens no file
    return ui::runReader(
        argc, argv,
        [] {
            auto espeak = std::make_unique<speech::EspeakVoiceFactory>();
            espeak->startEngine();
            return espeak;
        },
        [](MainWindow &window) {
            window.findChild<ui::TextArea *>(QStringLiteral("textArea"))
                ->setText(QString::fromUtf8(
                    bench::readCorpus(QStringLiteral("guwenguanzhi.utf8.txt")).left(3 * 1024)));
            QTimer::singleShot(0, &window, [&window] {
                std::printf("pressed %.3f\n", nowMs());
                std::fflush(stdout);
                window.commands().trigger(ReaderCommands::Read);
                QTimer::singleShot(1500, qApp, &QCoreApplication::quit);
            });
        });
}

void spin(int ms)
{
    bench::Stopwatch clock;
    while (clock.elapsedMs() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--reader") == 0)
        return runAsReader(argv);

    QCoreApplication app(argc, argv);
    QElapsedTimer clock;
    clock.start();
    const double clockStart = double(clock.msecsSinceReference());
    SinkRecording sink(clock);
    if (!sink.waitRunning(5000)) {
        std::fprintf(stderr, "bench_read_at_start: cannot record the test sink's monitor\n");
        return 1;
    }
    std::vector<double> afterPress, afterStart;
    for (int i = 0; i < kRuns; ++i) {
        spin(600); // the sink falls silent again
        QProcess reader;
        reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const double startedAt = nowMs() - clockStart;
        reader.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--reader")});
        while (reader.state() != QProcess::NotRunning)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const QList<QByteArray> said = reader.readAllStandardOutput().trimmed().split(' ');
        if (reader.exitCode() != 0 || said.size() != 2 || said[0] != "pressed") {
            std::fprintf(stderr, "bench_read_at_start: the reader did not press 朗读\n");
            return 1;
        }
        const double pressedAt = said[1].toDouble() - clockStart;
        spin(300); // the recording catches up
        const qsizetype sound = sink.firstSound(sink.sampleAt(pressedAt));
        if (sound < 0) {
            std::fprintf(stderr, "bench_read_at_start: nothing was heard\n");
            return 1;
        }
        afterPress.push_back(sink.playedAtMs(sound) - pressedAt);
        afterStart.push_back(sink.playedAtMs(sound) - startedAt);
    }
    bench::report("read_at_start_first_sound", bench::median(afterPress), "ms");
    bench::report("start_to_first_sound", bench::median(afterStart), "ms");
    return 0;
}
