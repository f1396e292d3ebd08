#include "BenchSupport.h"
#include "EspeakVoice.h"
#include "StreamRecording.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMediaDevices>
#include <QTimer>

#include <cstdio>

using namespace speech;

namespace {

// Runs the event loop until `done` holds or `limitMs` passed.
template<typename Done>
void spinUntil(Done done, int limitMs)
{
    bench::Stopwatch clock;
    while (!done() && clock.elapsedMs() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

// Milliseconds from Speak to the first sample handed to the device; the median of a few runs.
double firstSampleMs(EspeakVoice &voice, const QString &text)
{
    std::vector<double> runs;
    for (int i = 0; i < 7; ++i) {
        double at = -1;
        bench::Stopwatch clock;
        const auto connection = QObject::connect(&voice, &EspeakVoice::samplesWritten, [&] {
            if (at < 0)
                at = clock.elapsedMs();
        });
        clock.restart();
        voice.speak(text, SpeakFlag::Async | SpeakFlag::PurgeBeforeSpeak);
        spinUntil([&] { return at >= 0; }, 5000);
        QObject::disconnect(connection);
        voice.speak(QString(), SpeakFlag::PurgeBeforeSpeak);
        runs.push_back(at);
    }
    return bench::median(runs);
}

// Peak resident memory above the idle process while the text is spoken for `seconds`.
double speakingMemoryMB(EspeakVoice &voice, const QString &text, int seconds)
{
    const double idle = bench::residentMB();
    double peak = idle;
    voice.speak(text, SpeakFlag::Async | SpeakFlag::PurgeBeforeSpeak);
    bench::Stopwatch clock;
    while (clock.elapsedMs() < seconds * 1000.0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        peak = std::max(peak, bench::residentMB());
    }
    voice.speak(QString(), SpeakFlag::PurgeBeforeSpeak);
    return peak - idle;
}

// Milliseconds between a Word event and the device's played position reaching the word's
// first sample, as a 1 ms poll of the played position sees it; the median over the words.
double wordLagMedianMs(EspeakVoice &voice, const QString &text, int seconds)
{
    struct Heard
    {
        double eventMs;
        qint64 sample;
    };
    std::vector<Heard> words;
    std::vector<std::pair<double, qint64>> played; // (ms, played samples)
    bench::Stopwatch clock;
    QObject context; // the connection ends with this function
    QObject::connect(&voice, &Voice::wordReached, &context, [&] {
        words.push_back({clock.elapsedMs(), voice.lastWordSample()});
    });
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    QObject::connect(&poll, &QTimer::timeout,
                     [&] { played.emplace_back(clock.elapsedMs(), voice.playedSamples()); });
    poll.start(1);
    voice.speak(text, SpeakFlag::Async | SpeakFlag::PurgeBeforeSpeak);
    spinUntil([] { return false; }, seconds * 1000);
    poll.stop();
    voice.speak(QString(), SpeakFlag::PurgeBeforeSpeak);

    std::vector<double> lags;
    for (const Heard &w : words) {
        for (const auto &[ms, samples] : played) {
            if (samples > w.sample) {
                lags.push_back(std::abs(w.eventMs - ms));
                break;
            }
        }
    }
    return bench::median(lags);
}

} // namespace

// Milliseconds from a Pause (or a volume set to 0) to the last sound the audio server got
// from the voice's own stream; the median of a few runs.
double silenceAfterMs(EspeakVoice &voice, const QString &text, bool pause)
{
    std::vector<double> runs;
    for (int i = 0; i < 5; ++i) {
        voice.setVolume(100);
        voice.speak(text, SpeakFlag::Async | SpeakFlag::PurgeBeforeSpeak);
        int input = -1;
        spinUntil([&] { return (input = testsupport::ownSinkInput()) >= 0; }, 5000);
        QElapsedTimer clock;
        clock.start();
        testsupport::StreamRecording recording(input, clock);
        spinUntil([&] { return !recording.pieces.isEmpty(); }, 5000);
        spinUntil([] { return false; }, 1000);
        if (pause)
            voice.pause();
        else
            voice.setVolume(0);
        const qint64 changedAt = clock.elapsed();
        recording.drainBefore(changedAt);
        spinUntil([] { return false; }, 1500);
        runs.push_back(double(recording.soundLastsAfter(changedAt)));
        if (pause)
            voice.resume();
        voice.speak(QString(), SpeakFlag::PurgeBeforeSpeak);
    }
    voice.setVolume(100);
    return bench::median(runs);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (QMediaDevices::audioOutputs().isEmpty()) {
        std::fprintf(stderr, "bench_speech: no audio output; run it through `make bench`\n");
        return 1;
    }
    const int seconds = qEnvironmentVariableIsSet("TINGSHU_BENCH_SECONDS")
        ? qEnvironmentVariableIntValue("TINGSHU_BENCH_SECONDS")
        : 60;
    const QString small =
        bench::repeatedCorpusText(QStringLiteral("guwenguanzhi.utf8.txt"), 3 * 1024);
    const QString large =
        bench::repeatedCorpusText(QStringLiteral("guwenguanzhi.utf8.txt"), 3 * 1024 * 1024);
    const QString lunyu = QString::fromUtf8(bench::readCorpus(QStringLiteral("lunyu.utf8.txt")));

    EspeakVoice voice;
    // The engine and its Mandarin dictionary load once per process, before anything is timed.
    voice.setRate(10);
    voice.speak(QStringLiteral("好"), SpeakFlag::Synchronous);
    voice.setRate(0);

    bench::report("speak_first_sample_3kb", firstSampleMs(voice, small), "ms");
    bench::report("speak_first_sample_3mb", firstSampleMs(voice, large), "ms");
    // A megabyte of hanzi without one punctuation mark or space.
    QString unbroken = large.left(512 * 1024);
    unbroken.removeIf([](QChar c) { return !c.isLetter(); });
    bench::report("speak_first_sample_1mb_unpunctuated", firstSampleMs(voice, unbroken), "ms");
    bench::report("word_event_lag_median", wordLagMedianMs(voice, lunyu, std::min(seconds, 15)),
                  "ms");
    bench::report("pause_silent_after", silenceAfterMs(voice, small, true), "ms");
    bench::report("volume_zero_silent_after", silenceAfterMs(voice, small, false), "ms");
    bench::report("speak_memory_3mb", speakingMemoryMB(voice, large, seconds), "MB");
    return 0;
}
