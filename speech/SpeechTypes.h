#pragma once

#include <QFlags>
#include <QList>
#include <QString>

namespace speech {

// How Voice::speak treats the text.
enum class SpeakFlag : int {
    Synchronous = 0, // returns when the text has been spoken
    Async = 1, // returns at once, speaks in the background
    PurgeBeforeSpeak = 2, // discards current and queued speech first
};
Q_DECLARE_FLAGS(SpeakFlags, SpeakFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(SpeakFlags)

// Why a speech operation failed, in the manner of QTextToSpeech::ErrorReason.
enum class ErrorReason {
    None,
    Initialization, // the engine could not start (no espeak-ng data, ...)
    Configuration, // a voice, rate or output that cannot be used
    Input, // text the engine refused
    Playback, // no audio output, or the output failed
    File, // a file stream could not be opened or written
    Degraded, // the voice reads, but less well than it should (its reading index is damaged)
};

// What the user is told when the machine has no audio output to read on.
inline const QString kNoAudioOutputMessage = QStringLiteral("没有可用的音频输出设备，无法朗读。");

struct SpeechError
{
    ErrorReason reason = ErrorReason::None;
    QString message;

    bool isError() const { return reason != ErrorReason::None; }
};

// A voice or an audio output, as a backend lists them.
class Token
{
public:
    Token() = default;
    Token(QString id, QString description)
        : m_id(std::move(id))
        , m_description(std::move(description))
    { }

    bool isNull() const { return m_id.isEmpty(); }
    // The backend's own name for it (an espeak-ng voice name, a device id).
    QString id() const { return m_id; }
    // The name shown to the user.
    QString description() const { return m_description; }

    friend bool operator==(const Token &, const Token &) = default;

private:
    QString m_id;
    QString m_description;
};

// An ordered list of tokens; item() of an index outside it is a null token.
class Tokens
{
public:
    Tokens() = default;
    explicit Tokens(QList<Token> tokens)
        : m_tokens(std::move(tokens))
    { }

    int count() const { return int(m_tokens.size()); }
    Token item(int index) const
    {
        return index >= 0 && index < m_tokens.size() ? m_tokens.at(index) : Token();
    }

    auto begin() const { return m_tokens.cbegin(); }
    auto end() const { return m_tokens.cend(); }

private:
    QList<Token> m_tokens;
};

} // namespace speech
