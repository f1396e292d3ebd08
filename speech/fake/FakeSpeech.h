#pragma once

#include "../SpeechPlatform.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>

namespace speech::fake {

// A voice that speaks nothing: it records every call as a line in its
// platform's log (shared by all its voices, so the order across voices shows)
// and raises the stream events that a test scripts or emits by hand.
class FakeVoice : public ISpeechVoice
{
    Q_OBJECT

public:
    struct Event
    {
        enum Kind { Start, Word, End } kind;
        int position = 0;
        int length = 0;
    };

    FakeVoice(QStringList &log, SpObjectTokens voices, SpObjectTokens outputs);

    bool Speak(const QString &text, int flags) override;
    void Pause() override;
    void Resume() override;
    int Rate() const override { return m_rate; }
    void SetRate(int rate) override;
    int Volume() const override { return m_volume; }
    void SetVolume(int volume) override;
    SpObjectTokens GetVoices(const QString & = {}, const QString & = {}) const override
    {
        return m_voices;
    }
    SpObjectTokens GetAudioOutputs(const QString & = {}, const QString & = {}) const override
    {
        return m_outputs;
    }
    SpObjectToken Voice() const override { return m_voice; }
    void SetVoice(const SpObjectToken &voice) override;
    void SetAudioOutputStream(std::shared_ptr<SpFileStream> stream) override;
    std::shared_ptr<SpFileStream> AudioOutputStream() const override { return m_stream; }
    bool WaitUntilDone(int msTimeout) override;
    ErrorReason errorReason() const override { return m_error.reason; }
    QString errorString() const override { return m_error.message; }

    // Scripting. With a script set, every asynchronous Speak queues it; the
    // events are raised one by one from the event loop. Start and End are added
    // around it unless the script has its own.
    void setScript(QList<Event> script) { m_script = std::move(script); }
    // Makes the next Speak fail with this error.
    void failNextSpeak(SpeechError error) { m_failNext = std::move(error); }
    // Raise events at once, as the platform would.
    void emitStart();
    void emitWord(int position, int length);
    void emitEnd();

    bool speaking() const { return m_speaking; }
    bool paused() const { return m_paused; }
    QString lastText() const { return m_lastText; }

private:
    void runNext();

    QStringList &m_log;
    SpObjectTokens m_voices;
    SpObjectTokens m_outputs;
    SpObjectToken m_voice;
    std::shared_ptr<SpFileStream> m_stream;
    int m_rate = 0;
    int m_volume = 100;
    int m_streamNumber = 0;
    bool m_speaking = false;
    bool m_paused = false;
    QString m_lastText;
    QList<Event> m_script;
    QList<Event> m_pending;
    SpeechError m_error;
    SpeechError m_failNext;
};

// Installs itself as the speech platform for its lifetime.
class FakePlatform : public SpeechPlatform
{
public:
    explicit FakePlatform(QList<SpObjectToken> voiceTokens = {{"fake-a", "Fake A"}},
                          QList<SpObjectToken> outputTokens = {{"null", "Null Output"}});
    ~FakePlatform() override;

    std::unique_ptr<ISpeechVoice> createVoice() override;

    // Every call on every voice, in order: "Speak(1):text", "Speak(2):", "Pause",
    // "Resume", "SetRate(3)", "SetVolume(40)", "SetVoice(id)", "SetAudioOutputStream(path)",
    // "WaitUntilDone(-1)".
    QStringList log;
    // The voices created, oldest first; they stay valid while their owners keep them.
    QList<QPointer<FakeVoice>> voices;
    // Called with each new voice, before it is handed out.
    std::function<void(FakeVoice &)> onCreate;

private:
    QList<SpObjectToken> m_voiceTokens;
    QList<SpObjectToken> m_outputTokens;
};

} // namespace speech::fake
