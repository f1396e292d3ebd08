#pragma once

#include "VoiceFactory.h"

#include <QEventLoop>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

namespace speech::fake {

// A voice that speaks nothing: it records every call as a line in its
// platform's log (shared by all its voices, so the order across voices shows)
// and raises the stream events that a test scripts or emits by hand. Where the
// real voice has a rule (what a purge raises, what pause holds, how waiting
// behaves while paused, the errors it reports), the fake follows it: the
// contract test runs both through the same cases.
class FakeVoice : public Voice
{
    Q_OBJECT

public:
    struct Event
    {
        enum Kind { Start, Word, End } kind;
        int position = 0;
        int length = 0;
    };

    FakeVoice(QStringList &log, Tokens voices, Tokens outputs);

    bool speak(const QString &text, SpeakFlags flags) override;
    void pause() override;
    void resume() override;
    int rate() const override { return m_rate; }
    void setRate(int rate) override;
    int volume() const override { return m_volume; }
    void setVolume(int volume) override;
    Tokens voices() const override { return m_voices; }
    Tokens audioOutputs() const override { return m_outputs; }
    Token voice() const override { return m_voice; }
    void setVoice(const Token &voice) override;
    void setOutputStream(std::shared_ptr<SampleSink> stream) override;
    std::shared_ptr<SampleSink> outputStream() const override { return m_stream; }
    bool waitUntilDone(int msTimeout) override;
    ErrorReason errorReason() const override { return m_error.reason; }
    QString errorString() const override { return m_error.message; }

    // Scripting. With a script set, every asynchronous Speak queues it; the
    // events are raised one by one from the event loop. Start and End are added
    // around it unless the script has its own.
    void setScript(QList<Event> script) { m_script = std::move(script); }
    // Instead of a fixed script, every Speak raises a Word for each letter or
    // digit of its text (punctuation and spaces are not words), as the real
    // voice does for hanzi.
    void setScriptFromText(bool on) { m_scriptFromText = on; }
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
    bool holds(const Event &event) const;
    QList<Event> scriptFor(const QString &text) const;
    void wakeWaiter();

    QStringList &m_log;
    Tokens m_voices;
    Tokens m_outputs;
    Token m_voice;
    std::shared_ptr<SampleSink> m_stream;
    int m_rate = 0;
    int m_volume = 100;
    int m_streamNumber = 0;
    bool m_speaking = false;
    bool m_paused = false;
    QString m_lastText;
    QList<Event> m_script;
    bool m_scriptFromText = false;
    QEventLoop *m_waiter = nullptr; // the loop of a waitUntilDone under way
    QList<Event> m_pending;
    SpeechError m_error;
    SpeechError m_failNext;
};

// Installs itself as the speech platform for its lifetime.
class FakeVoiceFactory : public VoiceFactory
{
public:
    explicit FakeVoiceFactory(QList<Token> voiceTokens = {{"fake-a", "Fake A"}},
                              QList<Token> outputTokens = {{"null", "Null Output"}});
    ~FakeVoiceFactory() override;

    std::unique_ptr<Voice> createVoice() override;
    void whenDegraded(QObject *context, std::function<void(const SpeechError &)> tell) override;
    // Reports a problem as a backend does once it has started: queued to each who asked
    // through whenDegraded, and to those who ask later.
    void reportDegradation(const SpeechError &problem);
    // Every call on every voice, in order: "speak(1):text", "speak(2):", "Pause",
    // "Resume", "setRate(3)", "setVolume(40)", "setVoice(id)", "setOutputStream(path)",
    // "waitUntilDone(-1)".
    QStringList log;
    // The voices created, oldest first; they stay valid while their owners keep them.
    QList<QPointer<FakeVoice>> voices;
    // Called with each new voice, before it is handed out.
    std::function<void(FakeVoice &)> onCreate;

private:
    struct Waiting
    {
        QPointer<QObject> context;
        std::function<void(const SpeechError &)> tell;
    };

    QList<Token> m_voiceTokens;
    QList<Token> m_outputTokens;
    QList<Waiting> m_waiting;
    std::optional<SpeechError> m_degradation;
};

} // namespace speech::fake
