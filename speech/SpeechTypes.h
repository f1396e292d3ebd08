#pragma once

#include <QList>
#include <QString>

namespace speech {

// Why a speech operation failed, in the manner of QTextToSpeech::ErrorReason.
enum class ErrorReason {
    None,
    Initialization, // the engine could not start (no espeak-ng data, ...)
    Configuration, // a voice, rate or output that cannot be used
    Input, // text the engine refused
    Playback, // no audio output, or the output failed
    File, // a file stream could not be opened or written
};

// What a voice is doing, in the manner of QTextToSpeech::State.
enum class State {
    Ready, // nothing is being said
    Speaking, // a text is being said
    Paused, // a text is being said, held by pause()
    Error, // the last text failed to start or ended by a failure; errorReason() says why
};

// What the user is told when the machine has no audio output to read on.
inline const QString kNoAudioOutputMessage = QStringLiteral("没有可用的音频输出设备，无法朗读。");

struct SpeechError
{
    ErrorReason reason = ErrorReason::None;
    QString message;

    bool isError() const { return reason != ErrorReason::None; }
};

// A voice a backend can speak with, in the manner of QVoice.
class VoiceInfo
{
public:
    VoiceInfo() = default;
    VoiceInfo(QString id, QString name)
        : m_id(std::move(id))
        , m_name(std::move(name))
    { }

    bool isNull() const { return m_id.isEmpty(); }
    // The backend's own name for it (an espeak-ng voice name).
    QString id() const { return m_id; }
    // The name shown to the user.
    QString name() const { return m_name; }

    friend bool operator==(const VoiceInfo &, const VoiceInfo &) = default;

private:
    QString m_id;
    QString m_name;
};

// An output of the sound server, in the manner of QAudioDevice.
class AudioOutput
{
public:
    AudioOutput() = default;
    AudioOutput(QString id, QString description)
        : m_id(std::move(id))
        , m_description(std::move(description))
    { }

    bool isNull() const { return m_id.isEmpty(); }
    // The server's name for it.
    QString id() const { return m_id; }
    // The server's description of it, shown to the user.
    QString description() const { return m_description; }

    friend bool operator==(const AudioOutput &, const AudioOutput &) = default;

private:
    QString m_id;
    QString m_description;
};

} // namespace speech
