// read_at_start_first_sound: ms from 朗读 pressed the moment the main window
// is shown, in a reader just started, to the first sound the test sink played
// (goal 300): the engine, its voice and the Mandarin front end all load on the
// way. start_to_first_sound: the same sound from the moment the program was
// started. Medians over fresh processes: this program starts itself as the
// reader (--reader) while it records the sink's monitor.
#include "Application.h"
#include "BenchSupport.h"
#include "EspeakVoiceFactory.h"
#include "MainWindow.h"
#include "SinkRecording.h"
#include "TextArea.h"

#include <QApplication>
#include <QPushButton>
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

// The reader: shows its window, presses 朗读 at once and says when on standard output.
int runReader(int argc, char **argv)
{
    // As the program's main() does.
    QApplication app(argc, argv);
    speech::EspeakVoiceFactory espeak;
    espeak.startEngine();
    ui::setUpApplication(app);
    speech::VoiceFactory::setInstance(&espeak);
    MainWindow window;
    window.textArea->setText(QString::fromUtf8(
        bench::readCorpus(QStringLiteral("guwenguanzhi.utf8.txt")).left(3 * 1024)));
    window.show();
    QTimer::singleShot(0, &window, [&] {
        std::printf("pressed %.3f\n", nowMs());
        std::fflush(stdout);
        window.readButton->click();
        QTimer::singleShot(1500, &app, &QCoreApplication::quit);
    });
    return app.exec();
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
        return runReader(argc, argv);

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
