#pragma once

#include "SampleSink.h"
#include "SpeechTypes.h"

#include <QObject>

#include <memory>

namespace speech {

// One speech voice: what the reader needs of a speech backend. The real one
// synthesises with espeak-ng and plays through the sound server (speech/espeak/);
// tests use the scripted fake in speech/fake/, and one contract test holds
// both to the behaviour described here.
//
// All calls come from the thread that owns the voice (the UI thread), and the
// three stream signals are emitted on that thread through its event loop.
class Voice : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~Voice() override = default;

    // Async returns at once; PurgeBeforeSpeak discards what is being spoken and
    // queued first (with an empty text it only silences); Synchronous returns
    // when the text has been spoken. Returns false when the request failed at
    // once; errorReason()/errorString() say why.
    virtual bool speak(const QString &text, SpeakFlags flags) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;

    // -10 ... 10, 0 the voice's normal speed; takes effect from then on.
    virtual int rate() const = 0;
    virtual void setRate(int rate) = 0;
    // 0 ... 100; takes effect from then on.
    virtual int volume() const = 0;
    virtual void setVolume(int volume) = 0;

    // The voices that can speak on this machine, and the audio outputs.
    virtual Tokens voices() const = 0;
    virtual Tokens audioOutputs() const = 0;

    virtual Token voice() const = 0;
    virtual void setVoice(const Token &voice) = 0;

    // Later speech goes into the sink; nullptr sends it to the default audio output.
    virtual void setOutputStream(std::shared_ptr<SampleSink> stream) = 0;
    virtual std::shared_ptr<SampleSink> outputStream() const = 0;

    // Returns when queued speech is done (true) or after msTimeout ms (false);
    // -1 waits without limit. The caller's event loop keeps painting meanwhile.
    virtual bool waitUntilDone(int msTimeout) = 0;

    virtual ErrorReason errorReason() const = 0;
    virtual QString errorString() const = 0;

Q_SIGNALS:
    void streamStarted(int streamNumber, qint64 streamPosition);
    void streamEnded(int streamNumber, qint64 streamPosition);
    // characterPosition and length count UTF-16 code units of the spoken text,
    // from 0; raised when the word is heard.
    void wordReached(int streamNumber, qint64 streamPosition, int characterPosition, int length);
    // A failure after the call that started it had returned (the audio output
    // went away mid-stream, a file stream could not be written). Failures that a
    // call reports by its return value are not raised again here.
    void errorOccurred(speech::ErrorReason reason, const QString &message);
};

} // namespace speech
