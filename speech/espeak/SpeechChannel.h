#pragma once

#include "EspeakEngine.h"
#include "SpeechTypes.h"
#include "TextSegmenter.h"

#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace speech {

// Scales samples by a voice's volume, 0 silent to 100 unchanged.
void applyVolume(qint16 *samples, qsizetype count, int volume);

class SampleSink;

// A word ready to be raised, with the sample of the utterance at which it begins.
struct WordMark
{
    qint64 sample = 0;
    WordRange word;
};

// What one voice is saying, between the UI thread and the synthesis thread: hands the engine
// the next segment of the text when the voice needs more, and keeps what comes back. For the
// audio device it buffers only a few seconds of samples ahead of what was taken, so memory
// stays small whatever the length of the text; for a file stream it writes every sample into
// the file as soon as it is made.
class SpeechChannel : public SynthClient
{
public:
    struct Utterance
    {
        QString text;
        std::string voice;
        int wordsPerMinute = 175;
        int volume = 100; // gain of samples written into `file`
        std::shared_ptr<SampleSink> file; // null: samples are taken for the audio device
        // Says the English words inside a Mandarin text; empty: `voice` says them its own way.
        std::string englishVoice;
        // More of the text is to come by append(): it does not end where `text` ends.
        bool open = false;
    };

    // Starts synthesising a new utterance, discarding the previous one.
    void begin(Utterance utterance);
    // More of an open utterance's text; `last` closes it. Nothing once it was stopped.
    void append(const QString &text, bool last);
    // Discards the utterance: the job being synthesised is aborted, buffered samples dropped.
    void stop();
    // The rate from now on. For the audio device, what is buffered ahead is dropped and the
    // text is synthesised again from the first word not yet taken.
    void setWordsPerMinute(int wpm);
    void setVolume(int volume);

    // Called on the synthesis thread, at most once per arming, when something the voice waits
    // for arrives: samples or words, or the end of a job. take() and takeWords() arm it when
    // they find less than the voice wants, so the voice sleeps until then instead of polling.
    // The voice clears it before it goes away.
    void setNotifier(std::function<void()> notifier);

    // Moves up to `max` samples for the audio device into `out` and the words that begin in
    // them into `marks`; returns the count.
    qsizetype take(qint16 *out, qsizetype max, std::vector<WordMark> &marks);
    // For a file stream: the words written so far.
    void takeWords(std::vector<WordMark> &marks);
    // Whether the engine should be woken: a segment is wanted now.
    bool wantsJob() const;
    // The whole text was synthesised and everything taken (or it failed).
    bool isFinished() const;
    SpeechError error() const;
    qint64 samplesTaken() const;

    // SynthClient, on the synthesis thread.
    std::optional<SynthJob> takeJob() override;
    bool deliver(const SynthJob &job, const qint16 *samples, int count,
                 const std::vector<EngineWord> &words) override;
    void finish(const SynthJob &job, const SpeechError &error) override;

    // How much audio is made ahead of what the device has taken.
    static constexpr qint64 kLookAheadSamples = 3 * 22050;
    // While more of the text is to come, a segment starts only this far (UTF-16 units) before
    // the end of what is there, so that no segment is cut short, nor a word or a sentence
    // read without what follows it, only because the next part has not come yet.
    static constexpr int kOpenEndMargin = 512;

private:
    bool wantsJobLocked() const;
    // Whether the whole text was handed to the engine (or passed over).
    bool allTakenLocked() const;
    bool isFinishedLocked() const;
    void resetLocked();
    void notifyLocked();

    mutable std::mutex m_mutex;
    quint64 m_generation = 0; // a job from an earlier generation is stale
    bool m_active = false;
    Utterance m_utterance;
    int m_next = 0; // where the next segment starts (UTF-16 offset)
    int m_afterLastWord = 0; // the end of the last word handed out
    int m_producedWordEnd = 0; // the end of the last word the engine reported
    bool m_inFlight = false;
    TextSegment m_segment; // the segment being synthesised
    qint64 m_jobBase = 0; // sample of the utterance at which that segment starts
    qint64 m_produced = 0;
    qint64 m_taken = 0;
    std::deque<qint16> m_samples; // produced, not yet taken
    std::deque<WordMark> m_marks;
    std::vector<qint16> m_scratch;
    SpeechError m_error;
    std::function<void()> m_notifier;
    bool m_notifierArmed = false;
};

} // namespace speech
