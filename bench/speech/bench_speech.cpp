// The espeak-ng voice where the listener meets it, the test sink:
// first_sound_at_server_*: ms from Speak to the first sound the sink played
// (goal 50, whatever the text's size); word_event_lag_median and _p95: ms from
// each word's sound at the sink to its Word event, signed, positive when the
// highlight comes late (goals 30 and 60 either way), at the normal speed and
// at three times it (_3x); how soon Pause and a
// volume of 0 fall silent; memory while a 3 MB text is spoken, above the
// process holding it and, whole, above an idle reader.
#include "BenchSupport.h"
#include "EspeakVoice.h"
#include "SinkRecording.h"
#include "StreamRecording.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMediaDevices>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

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

// Milliseconds from Speak to the first sound the sink played, as recorded
// from its monitor; the median of a few runs.
double firstSoundMs(EspeakVoice &voice, const QString &text, SinkRecording &sink,
                    const QElapsedTimer &clock)
{
    std::vector<double> runs;
    for (int i = 0; i < 7; ++i) {
        const double spokeAt = double(clock.nsecsElapsed()) / 1e6;
        voice.say(text);
        const qsizetype from = sink.sampleAt(spokeAt);
        qsizetype sound = -1;
        spinUntil([&] { return (sound = sink.firstSound(from)) >= 0; }, 5000);
        voice.stop();
        if (sound < 0)
            return -1;
        runs.push_back(sink.playedAtMs(sound) - spokeAt);
        spinUntil([] { return false; }, 600); // the sink falls silent again
    }
    return bench::median(runs);
}

struct SpeakingMemory
{
    double aboveBefore = 0; // above the process as it was, holding the text
    double peak = 0; // the whole process's peak resident memory meanwhile
};

// Resident memory while the text is spoken for `seconds`.
SpeakingMemory speakingMemoryMB(EspeakVoice &voice, const QString &text, int seconds)
{
    const double before = bench::residentMB();
    double peak = before;
    voice.say(text);
    bench::Stopwatch clock;
    while (clock.elapsedMs() < seconds * 1000.0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        peak = std::max(peak, bench::residentMB());
    }
    voice.stop();
    return {peak - before, peak};
}

struct WordLag
{
    double median = 0;
    double p95 = 0; // the lag whose size 95 % of the words stay within, with its sign
    size_t words = 0;
};

// Each Word event against the sound of its word as the sink played it:
// single-syllable words between full stops, so that each starts after a
// silence; positive when the event (the highlight) comes after the sound.
WordLag wordLag(EspeakVoice &voice, SinkRecording &sink, const QElapsedTimer &clock,
                int silenceMs = 120)
{
    const QString words =
        QStringLiteral("天地人山水火木金土日月星风云雨雪春夏秋冬东南西北上下左右前后");
    QString text;
    for (QChar c : words)
        text += c + QStringLiteral("。");
    std::vector<double> events;
    voice.stop(); // nothing said before ends under the connections below
    QObject context; // the connection ends with this function
    QObject::connect(&voice, &Voice::sayingWord, &context,
                     [&] { events.push_back(double(clock.nsecsElapsed()) / 1e6); });
    bool ended = false;
    QObject::connect(&voice, &Voice::stateChanged, &context,
                     [&](State state) { ended = ended || state == State::Ready; });
    const double spokeAt = double(clock.nsecsElapsed()) / 1e6;
    voice.say(text);
    spinUntil([&] { return ended; }, 60000);
    spinUntil([] { return false; }, 300); // the recording catches up

    const std::vector<qsizetype> onsets = sink.onsets(sink.sampleAt(spokeAt), silenceMs);
    if (onsets.size() != events.size()) {
        std::fprintf(stderr, "word_event_lag: %zu words raised, %zu heard\n", events.size(),
                     onsets.size());
        return {};
    }
    std::vector<double> lags;
    for (size_t i = 0; i < events.size(); ++i)
        lags.push_back(events[i] - sink.playedAtMs(onsets[i]));
    WordLag result;
    result.words = lags.size();
    std::vector<double> sorted = lags;
    result.median = bench::median(sorted);
    std::sort(lags.begin(), lags.end(),
              [](double a, double b) { return std::abs(a) < std::abs(b); });
    result.p95 = lags[std::min(lags.size() - 1, size_t(double(lags.size()) * 0.95))];
    return result;
}

} // namespace

// Milliseconds from a Pause (or a volume set to 0) to the last sound the audio server got
// from the voice's own stream; the median of a few runs.
double silenceAfterMs(EspeakVoice &voice, const QString &text, bool pause)
{
    std::vector<double> runs;
    for (int i = 0; i < 5; ++i) {
        voice.setVolume(100);
        voice.say(text);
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
        voice.stop();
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

    EspeakVoice voice;
    // The engine and its Mandarin dictionary load once per process, before anything is timed.
    voice.setRate(10);
    voice.say(QStringLiteral("好"));
    voice.waitUntilDone(-1);
    voice.setRate(0);
    // An idle reader: the engine loaded, no text held.
    const double idleProcessMB = bench::residentMB();

    const QString small =
        bench::repeatedCorpusText(QStringLiteral("guwenguanzhi.utf8.txt"), 3 * 1024);
    const QString large =
        bench::repeatedCorpusText(QStringLiteral("guwenguanzhi.utf8.txt"), 3 * 1024 * 1024);

    QElapsedTimer clock;
    clock.start();
    {
        SinkRecording sink(clock);
        if (!sink.waitRunning(5000)) {
            std::fprintf(stderr, "bench_speech: cannot record the test sink's monitor\n");
            return 1;
        }
        bench::report("first_sound_at_server_3kb", firstSoundMs(voice, small, sink, clock), "ms");
        bench::report("first_sound_at_server_3mb", firstSoundMs(voice, large, sink, clock), "ms");
        {
            const QString novel = bench::repeatedCorpusText(QStringLiteral("guwenguanzhi.utf8.txt"),
                                                            50 * 1024 * 1024);
            bench::report("first_sound_at_server_50mb", firstSoundMs(voice, novel, sink, clock),
                          "ms");
        }
        // Half a megabyte of hanzi without one punctuation mark or space.
        QString unbroken = large.left(512 * 1024);
        unbroken.removeIf([](QChar c) { return !c.isLetter(); });
        bench::report("first_sound_at_server_unpunctuated",
                      firstSoundMs(voice, unbroken, sink, clock), "ms");
        const WordLag lag = wordLag(voice, sink, clock);
        bench::report("word_event_lag_median", lag.median, "ms");
        bench::report("word_event_lag_p95", lag.p95, "ms");
        bench::report("word_event_lag_words", double(lag.words), "words");
        // At three times the normal speed, where espeak-ng speeds up what it renders itself.
        voice.setRate(10);
        // The pause of a full stop shrinks with the speed.
        const WordLag fast = wordLag(voice, sink, clock, 25);
        voice.setRate(0);
        bench::report("word_event_lag_median_3x", fast.median, "ms");
        bench::report("word_event_lag_p95_3x", fast.p95, "ms");
        bench::report("word_event_lag_words_3x", double(fast.words), "words");
    }
    bench::report("pause_silent_after", silenceAfterMs(voice, small, true), "ms");
    bench::report("volume_zero_silent_after", silenceAfterMs(voice, small, false), "ms");
    const SpeakingMemory memory = speakingMemoryMB(voice, large, seconds);
    bench::report("speak_memory_3mb", memory.aboveBefore, "MB");
    bench::report("speak_memory_3mb_process", memory.peak - idleProcessMB, "MB");
    return 0;
}
