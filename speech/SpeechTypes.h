#pragma once

#include <QList>
#include <QString>

namespace speech {

// Flags of ISpeechVoice::Speak, with the values callers pass.
enum SpeechVoiceSpeakFlags : int {
    SVSFDefault = 0, // synchronous: returns when spoken
    SVSFlagsAsync = 1, // returns at once, speaks in the background
    SVSFPurgeBeforeSpeak = 2, // discards current and queued speech first
};

// Modes of SpFileStream::Open.
enum SpeechStreamFileMode : int {
    SSFMOpenForRead = 0,
    SSFMOpenReadWrite = 1,
    SSFMCreate = 2,
    SSFMCreateForWrite = 3, // create or truncate
};

// Why a speech operation failed, in the manner of QTextToSpeech::ErrorReason.
enum class ErrorReason {
    None,
    Initialization, // the engine could not start (no espeak-ng data, ...)
    Configuration, // a voice, rate or output that cannot be used
    Input, // text the engine refused
    Playback, // no audio output, or the output failed
    File, // a file stream could not be opened or written
};

struct SpeechError
{
    ErrorReason reason = ErrorReason::None;
    QString message;

    bool isError() const { return reason != ErrorReason::None; }
};

// A voice or an audio output, as the platform lists them.
class SpObjectToken
{
public:
    SpObjectToken() = default;
    SpObjectToken(QString id, QString description)
        : m_id(std::move(id))
        , m_description(std::move(description))
    { }

    bool isNull() const { return m_id.isEmpty(); }
    // The engine's own name for the token (an espeak-ng voice name, a device id).
    QString Id() const { return m_id; }
    // The display name; the locale argument is accepted for compatibility and ignored.
    QString GetDescription(int locale = 0) const
    {
        Q_UNUSED(locale);
        return m_description;
    }

    friend bool operator==(const SpObjectToken &, const SpObjectToken &) = default;

private:
    QString m_id;
    QString m_description;
};

// An ordered collection of tokens: Count, zero-based Item and range-for enumeration.
class SpObjectTokens
{
public:
    SpObjectTokens() = default;
    explicit SpObjectTokens(QList<SpObjectToken> tokens)
        : m_tokens(std::move(tokens))
    { }

    int Count() const { return int(m_tokens.size()); }
    // A null token for an index outside the collection.
    SpObjectToken Item(int index) const
    {
        return index >= 0 && index < m_tokens.size() ? m_tokens.at(index) : SpObjectToken();
    }

    auto begin() const { return m_tokens.cbegin(); }
    auto end() const { return m_tokens.cend(); }

private:
    QList<SpObjectToken> m_tokens;
};

} // namespace speech
