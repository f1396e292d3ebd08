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
// and raises the events that a test scripts or emits by hand. Where the real
// voice has a rule (what a stop raises, what pause holds, how waiting behaves
// while paused, the errors it reports), the fake follows it: the contract test
// runs both through the same cases.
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

    FakeVoice(QStringList &log, QList<VoiceInfo> voices, QList<AudioOutput> outputs);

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
    QList<VoiceInfo> availableVoices() const override { return m_voices; }
    QList<AudioOutput> audioOutputs() const override { return m_outputs; }
    VoiceInfo voice() const override { return m_voice; }
    void setVoice(const VoiceInfo &voice) override;
    void setOutputStream(std::shared_ptr<SampleSink> stream) override;
    std::shared_ptr<SampleSink> outputStream() const override { return m_stream; }
    bool waitUntilDone(int msTimeout) override;
    ErrorReason errorReason() const override { return m_error.reason; }
    QString errorString() const override { return m_error.message; }

    // Scripting. With a script set, every say() and enqueue() queues it; the
    // events are raised one by one from the event loop. Start and End are added
    // around it unless the script has its own.
    void setScript(QList<Event> script) { m_script = std::move(script); }
    // Instead of a fixed script, every text raises a Word for each letter or
    // digit of it (punctuation and spaces are not words), as the real voice
    // does for hanzi.
    void setScriptFromText(bool on) { m_scriptFromText = on; }
    // Makes the next say() or enqueue() fail at once with this error.
    void failNextSay(SpeechError error) { m_failNext = std::move(error); }
    // Raise events at once, as the platform would: a text starts (Speaking, or
    // Paused while held), a word is heard, the text ends (Ready).
    void emitStart();
    void emitWord(int position, int length);
    void emitEnd();
    // A failure mid-text: the text ends (Error), then errorOccurred.
    void emitError(SpeechError error);

    bool speaking() const { return m_state == State::Speaking || m_state == State::Paused; }
    bool paused() const { return m_paused; }
    // The last text said or queued; of one said in parts, the parts handed on so far.
    QString lastText() const { return m_lastText; }
    // A text said in parts waits for more of them.
    bool awaitsMoreParts() const { return m_open; }

private:
    bool failsNow();
    bool queue(const QString &text, bool open = false);
    void add(QList<Event> events);
    void silence();
    void setState(State state);
    void runNext();
    bool holds(const Event &event) const;
    QList<Event> scriptFor(const QString &text, int base = 0) const;
    void wakeWaiter();

    QStringList &m_log;
    QList<VoiceInfo> m_voices;
    QList<AudioOutput> m_outputs;
    VoiceInfo m_voice;
    std::shared_ptr<SampleSink> m_stream;
    State m_state = State::Ready;
    int m_rate = 0;
    int m_volume = 100;
    bool m_paused = false;
    QString m_lastText;
    QList<Event> m_script;
    bool m_scriptFromText = false;
    QEventLoop *m_waiter = nullptr; // the loop of a waitUntilDone under way
    QList<Event> m_pending;
    // The text beginSaying() started takes more parts; they count on from m_openLength.
    bool m_open = false;
    int m_openLength = 0;
    bool m_openScripted = false; // its script raises an end after the last part
    SpeechError m_error;
    SpeechError m_failNext;
};

// Installs itself as the speech platform for its lifetime.
class FakeVoiceFactory : public VoiceFactory
{
public:
    explicit FakeVoiceFactory(QList<VoiceInfo> voiceInfos = {{"fake-a", "Fake A"}},
                              QList<AudioOutput> outputs = {{"null", "Null Output"}});
    ~FakeVoiceFactory() override;

    std::unique_ptr<Voice> createVoice() override;
    void whenDegraded(QObject *context, std::function<void(const SpeechError &)> tell) override;
    // Reports a problem as a backend does once it has started: queued to each who asked
    // through whenDegraded, and to those who ask later.
    void reportDegradation(const SpeechError &problem);

    // Every call on every voice, in order: "say:text", "enqueue:text", "beginSaying:text",
    // "sayMore:text" ("sayMore(last):text" for the last part), "stop",
    // "Pause", "Resume", "setRate(3)", "setVolume(40)", "setVoice(id)",
    // "setOutputStream(path)", "waitUntilDone(-1)".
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

    QList<VoiceInfo> m_voiceInfos;
    QList<AudioOutput> m_outputs;
    QList<Waiting> m_waiting;
    std::optional<SpeechError> m_degradation;
};

} // namespace speech::fake
