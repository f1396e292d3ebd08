#pragma once

#include "SpeechChannel.h"
#include "Voice.h"

#include <QElapsedTimer>
#include <QTimer>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace speech {

class AudioPlayer;

// A voice of the espeak-ng platform. Speak queues the text; the voice's thread takes what the
// synthesis thread made, hands it to the audio device a little ahead of the played position,
// and raises each Word when the device has played the word's first sample (or, into a file
// stream, when the word has been written). It wakes only when there is something to do: the
// device will soon want more, a word's time comes, the device changed state, or synthesis
// brought what the voice was waiting for. Paused or idle, nothing of it wakes.
class EspeakVoice : public Voice
{
    Q_OBJECT

public:
    EspeakVoice();
    ~EspeakVoice() override;

    bool say(const QString &text) override;
    bool enqueue(const QString &text) override;
    bool beginSaying(const QString &firstPart) override;
    void sayMore(const QString &part, bool last) override;
    void stop() override;
    void pause() override;
    void resume() override;
    State state() const override { return m_state; }
    int rate() const override { return m_rate; }
    void setRate(int rate) override;
    int volume() const override { return m_volume; }
    void setVolume(int volume) override;
    QList<VoiceInfo> availableVoices() const override;
    QList<AudioOutput> audioOutputs() const override;
    VoiceInfo voice() const override { return m_voice; }
    void setVoice(const VoiceInfo &voice) override;
    void setOutputStream(std::shared_ptr<SampleSink> stream) override;
    std::shared_ptr<SampleSink> outputStream() const override { return m_output; }
    bool waitUntilDone(int msTimeout) override;
    ErrorReason errorReason() const override { return m_error.reason; }
    QString errorString() const override { return m_error.message; }

    // Where the sound is, for measurements: samples of the current (or last) text that the
    // device has played (or that went into the file stream), and the first sample of the
    // last word raised, counted from the start of its text.
    qint64 playedSamples() const;
    qint64 lastWordSample() const { return m_lastWordSample; }
    bool isSpeaking() const { return m_current.has_value() || !m_queue.empty(); }

    // How far ahead of the played position samples are handed to the device: short, so that
    // a change of volume is heard soon and a pause is silent at once.
    static constexpr qint64 kDeviceAheadSamples = 22050 / 5;
    // The device is topped up again when what it holds falls to this, so that it is fed a few
    // times a second rather than on every tick.
    static constexpr qint64 kRefillAtSamples = 22050 * 3 / 20;

Q_SIGNALS:
    // The device was handed samples; `total` counts them from the start of the text.
    void samplesWritten(qint64 total);
    // Nothing is being spoken or queued any more.
    void idle();

private:
    struct Request
    {
        QString text;
        int stream = 0;
        std::shared_ptr<SampleSink> file;
        std::string voice;
        bool open = false; // more of it is to come by sayMore()
    };

    bool queue(const QString &text, bool open);
    bool fail(const SpeechError &error);
    SpeechError beginNext();
    void purge();
    void setState(State state);
    void finishCurrent();
    void startQueued();
    void pump();
    void pumpDevice();
    void pumpFile();
    void scheduleDeviceWake(qint64 played, bool nothingToAdd);
    void wakeNow();
    void raiseWords(std::vector<WordMark> &marks, qint64 upToSample);
    void endWithError(const SpeechError &error);

    std::shared_ptr<SpeechChannel> m_channel;
    std::unique_ptr<AudioPlayer> m_player;
    QTimer m_wakeTimer; // single shot, to the next time the device or a word needs the voice
    QElapsedTimer m_sincePlayedMoved; // while the device holds audio and is not paused
    std::deque<Request> m_queue;
    std::optional<Request> m_current;
    bool m_started = false; // the state said that m_current started
    std::vector<WordMark> m_marks; // handed to the device, not yet heard
    std::vector<qint16> m_buffer;
    int m_lastWordPosition = -1;
    qint64 m_lastWordSample = -1;
    qint64 m_lastPlayed = -1;
    qint64 m_playedBeforeClose = 0;

    int m_rate = 0;
    int m_volume = 100;
    bool m_paused = false;
    State m_state = State::Ready;
    int m_streamCount = 0; // numbers the texts, so that a signal's handler sees if it changed
    VoiceInfo m_voice;
    std::shared_ptr<SampleSink> m_output;
    SpeechError m_error;
};

} // namespace speech
