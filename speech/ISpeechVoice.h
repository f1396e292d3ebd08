#pragma once

#include "SpeechTypes.h"

#include <QObject>

#include <memory>

namespace speech {

class SpFileStream;

// One speech voice: what the reader needs of a speech platform. The real
// implementation synthesises with espeak-ng and plays through Qt Multimedia;
// tests use the scripted fake in speech/fake/.
//
// All calls come from the thread that owns the voice (the UI thread), and the
// three stream signals are emitted on that thread through its event loop.
class ISpeechVoice : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~ISpeechVoice() override = default;

    // flags: SVSFlagsAsync returns at once; SVSFPurgeBeforeSpeak discards what is
    // being spoken and queued first (with an empty text it only silences);
    // SVSFDefault (0) returns when the text has been spoken. Returns false when
    // the request failed at once; errorReason()/errorString() say why.
    virtual bool Speak(const QString &text, int flags) = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;

    // -10 ... 10, 0 the voice's normal speed; takes effect from then on.
    virtual int Rate() const = 0;
    virtual void SetRate(int rate) = 0;
    // 0 ... 100; takes effect from then on.
    virtual int Volume() const = 0;
    virtual void SetVolume(int volume) = 0;

    // The voices that can speak on this machine, and the audio outputs.
    virtual SpObjectTokens GetVoices(const QString &requiredAttributes = {},
                                     const QString &optionalAttributes = {}) const = 0;
    virtual SpObjectTokens GetAudioOutputs(const QString &requiredAttributes = {},
                                           const QString &optionalAttributes = {}) const = 0;

    virtual SpObjectToken Voice() const = 0;
    virtual void SetVoice(const SpObjectToken &voice) = 0;

    // Later speech goes into the stream; nullptr sends it to the default audio output.
    virtual void SetAudioOutputStream(std::shared_ptr<SpFileStream> stream) = 0;
    virtual std::shared_ptr<SpFileStream> AudioOutputStream() const = 0;

    // Returns when queued speech is done (true) or after msTimeout ms (false);
    // -1 waits without limit. The caller's event loop keeps painting meanwhile.
    virtual bool WaitUntilDone(int msTimeout) = 0;

    virtual ErrorReason errorReason() const = 0;
    virtual QString errorString() const = 0;

Q_SIGNALS:
    void StartStream(int streamNumber, qint64 streamPosition);
    void EndStream(int streamNumber, qint64 streamPosition);
    // characterPosition and length count UTF-16 code units of the spoken text,
    // from 0; raised when the word is heard.
    void Word(int streamNumber, qint64 streamPosition, int characterPosition, int length);
    // A failure after the call that started it had returned (the audio output
    // went away mid-stream, a file stream could not be written). Failures that a
    // call reports by its return value are not raised again here.
    void errorOccurred(speech::ErrorReason reason, const QString &message);
};

} // namespace speech
