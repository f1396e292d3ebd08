#pragma once

#include "SampleSink.h"
#include "SpeechTypes.h"

#include <QList>
#include <QObject>

#include <memory>

namespace speech {

// One speech voice: what the reader needs of a speech backend, in the shape of Qt's
// QTextToSpeechEngine. The real one synthesises with espeak-ng and plays through the sound
// server (speech/espeak/); tests use the scripted fake in speech/fake/, and one contract
// test holds both to the behaviour described here.
//
// All calls come from the thread that owns the voice (the UI thread), and the signals are
// emitted on that thread through its event loop: a text that starts, a word heard, a text
// that ends are never raised from inside the call that asked for them. The state changes at
// once only where the caller asked for it: stop(), pause(), resume(), a say() that silences
// what was being said, and a call that fails at once (Error) or the next one (out of Error).
class Voice : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~Voice() override = default;

    // Says the text in the background, in place of whatever was being said or queued. The
    // state turns Speaking when it starts (Paused while the voice is held) and Ready when it
    // has been said. False when it failed at once: the state is Error and errorReason() /
    // errorString() say why; that failure is not raised again by errorOccurred.
    virtual bool say(const QString &text) = 0;
    // Says the text after what is being said and queued, as a text of its own.
    virtual bool enqueue(const QString &text) = 0;
    // Says a text handed over in parts, in place of whatever was being said or queued, as
    // say() does with its first part; sayMore() hands on the rest as it comes, the last part
    // with `last` set. The parts are one text: it starts once and ends once, after the last
    // part, and its words count from the start of the first. Where the voice has said all it
    // was given before the last part comes, it waits for more, still Speaking.
    virtual bool beginSaying(const QString &firstPart) = 0;
    // The next part of the text beginSaying() started; nothing once that text was stopped,
    // replaced, or ended by a failure.
    virtual void sayMore(const QString &part, bool last) = 0;
    // Silences the voice and drops what was queued; the state turns Ready at once.
    virtual void stop() = 0;
    // Holds the voice: nothing more is heard until resume(). The hold outlasts the text: a
    // text said while held starts Paused.
    virtual void pause() = 0;
    virtual void resume() = 0;

    virtual State state() const = 0;

    // -10 ... 10, 0 the voice's normal speed; takes effect from then on.
    virtual int rate() const = 0;
    virtual void setRate(int rate) = 0;
    // 0 ... 100; takes effect from then on.
    virtual int volume() const = 0;
    virtual void setVolume(int volume) = 0;

    // The voices that can speak on this machine, and the sound server's outputs.
    virtual QList<VoiceInfo> availableVoices() const = 0;
    virtual QList<AudioOutput> audioOutputs() const = 0;

    virtual VoiceInfo voice() const = 0;
    // An installed voice is taken; any other is an error (Configuration), raised by
    // errorOccurred, and the voice stays as it was.
    virtual void setVoice(const VoiceInfo &voice) = 0;

    // Later speech goes into the sink; nullptr sends it to the default audio output.
    virtual void setOutputStream(std::shared_ptr<SampleSink> stream) = 0;
    virtual std::shared_ptr<SampleSink> outputStream() const = 0;

    // Returns when what was said and queued is done (true) or after msTimeout ms (false);
    // -1 waits without limit. The caller's event loop keeps painting meanwhile.
    virtual bool waitUntilDone(int msTimeout) = 0;

    // The last failure, or None; the next say() or enqueue() clears it.
    virtual ErrorReason errorReason() const = 0;
    virtual QString errorString() const = 0;

Q_SIGNALS:
    void stateChanged(speech::State state);
    // The word at start, length UTF-16 code units into the text given to say() is heard now.
    void sayingWord(int start, int length);
    // A failure after the call that started it had returned (the audio output went away
    // mid-text, a file stream could not be written), raised once the state has settled.
    void errorOccurred(speech::ErrorReason reason, const QString &message);
};

} // namespace speech
