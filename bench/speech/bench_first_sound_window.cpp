// first_sound_window_*: ms from 朗读 pressed in the real main window, its
// text area holding a text of that size, to the first sound the test sink
// played (goal 50 at every size), the medians of a few presses.
// read_press_stall_*: how long the window's thread was busy with the press
// (the window answers nothing meanwhile). read_turn_stall_*: the longest one
// turn of the window's event loop took in the first 700 ms of sound, while the
// rest of the text is handed to the voice. first_sound_window_50mb_ratio: the
// 50 MB text's first sound over the 3 KB text's, in the same run (goal 1:
// the size of the text should not matter). The 64mb_line text is the same
// Chinese on one line: a novel that lost its line breaks.
#include "BenchSupport.h"
#include "EspeakVoiceFactory.h"
#include "MainWindow.h"
#include "ReaderApplication.h"
#include "ReaderCommands.h"
#include "SinkRecording.h"
#include "TextArea.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kPresses = 5;

void spinUntil(const std::function<bool()> &done, int limitMs)
{
    bench::Stopwatch clock;
    while (!done() && clock.elapsedMs() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

// The longest a single turn of the event loop took over `ms`.
double longestTurnMs(int ms)
{
    bench::Stopwatch clock;
    double longest = 0;
    while (clock.elapsedMs() < ms) {
        bench::Stopwatch turn;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        longest = std::max(longest, turn.elapsedMs());
    }
    return longest;
}

struct Press
{
    double firstSoundMs = -1;
    double stallMs = 0;
    double turnStallMs = 0;
};

Press pressRead(MainWindow &window, SinkRecording &sink, const QElapsedTimer &clock)
{
    std::vector<double> sounds;
    std::vector<double> stalls;
    std::vector<double> turns;
    for (int i = 0; i < kPresses; ++i) {
        const double pressedAt = double(clock.nsecsElapsed()) / 1e6;
        window.commands().trigger(ReaderCommands::Read);
        stalls.push_back(double(clock.nsecsElapsed()) / 1e6 - pressedAt);
        const qsizetype from = sink.sampleAt(pressedAt);
        qsizetype sound = -1;
        spinUntil([&] { return (sound = sink.firstSound(from)) >= 0; }, 10000);
        if (sound >= 0)
            turns.push_back(longestTurnMs(700));
        window.commands().trigger(ReaderCommands::Stop);
        if (sound < 0)
            return {};
        sounds.push_back(sink.playedAtMs(sound) - pressedAt);
        spinUntil([] { return false; }, 600); // the sink falls silent again
    }
    return {bench::median(sounds), bench::median(stalls), bench::median(turns)};
}

} // namespace

int main(int argc, char **argv)
{
    int exitCode = 0;
    const int ran = ui::runReader(
        argc, argv,
        [] {
            auto espeak = std::make_unique<speech::EspeakVoiceFactory>();
            espeak->startEngine();
            return espeak;
        },
        [&exitCode](MainWindow &window) {
            QTimer::singleShot(0, &window, [&window, &exitCode] {
                QElapsedTimer clock;
                clock.start();
                SinkRecording sink(clock);
                if (!sink.waitRunning(5000)) {
                    std::fprintf(
                        stderr,
                        "bench_first_sound_window: cannot record the test sink's monitor\n");
                    exitCode = 1;
                    QCoreApplication::quit();
                    return;
                }
                auto *area = window.findChild<ui::TextArea *>(QStringLiteral("textArea"));
                struct Size
                {
                    const char *name;
                    qsizetype bytes;
                    bool oneLine = false;
                };
                double small = -1;
                for (const Size size : {Size {"3kb", 3 * 1024}, Size {"3mb", 3 * 1024 * 1024},
                                        Size {"50mb", 50 * 1024 * 1024},
                                        Size {"64mb_line", 64 * 1024 * 1024, true}}) {
                    QString text = bench::repeatedCorpusText(
                        QStringLiteral("guwenguanzhi.utf8.txt"), size.bytes);
                    if (size.oneLine)
                        text.remove(u'\r').remove(u'\n');
                    area->setText(text);
                    text.clear();
                    spinUntil([] { return false; }, 300);
                    const Press press = pressRead(window, sink, clock);
                    if (press.firstSoundMs < 0) {
                        std::fprintf(stderr, "bench_first_sound_window: no sound for %s\n",
                                     size.name);
                        exitCode = 1;
                        break;
                    }
                    bench::report((QByteArray("first_sound_window_") + size.name).constData(),
                                  press.firstSoundMs, "ms");
                    bench::report((QByteArray("read_press_stall_") + size.name).constData(),
                                  press.stallMs, "ms");
                    bench::report((QByteArray("read_turn_stall_") + size.name).constData(),
                                  press.turnStallMs, "ms");
                    if (small < 0)
                        small = press.firstSoundMs;
                    else if (size.bytes == 50 * 1024 * 1024)
                        bench::report("first_sound_window_50mb_ratio", press.firstSoundMs / small,
                                      "x");
                }
                QCoreApplication::quit();
            });
        });
    return exitCode ? exitCode : ran;
}
