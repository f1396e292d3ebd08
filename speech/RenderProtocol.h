#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace speech {

// What the program and its render workers say to each other over the worker's standard
// input and output: frames of a type byte, a little-endian 32-bit payload length and the
// payload. The program sends one Settings frame, then pieces of the text; the worker
// answers Ready with its sample rate, then, for each piece in the order given, its samples,
// the words it has rendered, and Done (or Failed, after which it exits).
namespace render {

enum class FrameType : char {
    Settings = 'C', // program: voice id, rate, volume
    Piece = 'P', // program: piece index, text
    Ready = 'R', // worker: sample rate
    Samples = 'S', // worker: mono 16-bit samples of the current piece, native order
    Encoded = 'A', // worker: the current piece encoded (audiofile::PieceEncoder's records)
    Word = 'W', // worker: piece index, end of the last word rendered (UTF-16 units)
    Done = 'D', // worker: piece index
    Failed = 'E', // worker: error reason, message
};

struct Frame
{
    FrameType type = FrameType::Settings;
    QByteArray payload;
};

QByteArray encodeFrame(FrameType type, const QByteArray &payload);
// Writes all of bytes to the file descriptor (a pipe), however it splits them; false when it
// could not (the reader is gone).
bool writeAll(int fd, const QByteArray &bytes);

// Splits a byte stream into frames as the bytes arrive.
class FrameReader
{
public:
    void append(const QByteArray &bytes) { m_buffer.append(bytes); }
    // The next whole frame, or nothing until more bytes arrive.
    std::optional<Frame> next();
    // Bytes received but not yet part of a whole frame.
    qsizetype pendingBytes() const { return m_buffer.size() - m_read; }

private:
    QByteArray m_buffer;
    qsizetype m_read = 0;
};

struct RenderSettings
{
    QString voice; // the backend's voice id; empty for its default
    int rate = 0;
    int volume = 100;
    // The audiofile::AudioFormat the worker encodes its pieces in, or -1 for samples.
    int encoding = -1;
};

QByteArray encodeSettings(const RenderSettings &settings);
std::optional<RenderSettings> decodeSettings(const QByteArray &payload);

// Two numbers, for Piece's index (with the text after it), Word and Done.
QByteArray encodeInts(qint32 a, qint32 b = 0);
std::optional<std::pair<qint32, qint32>> decodeInts(const QByteArray &payload);
QByteArray encodePiece(qint32 index, const QString &text);
std::optional<std::pair<qint32, QString>> decodePiece(const QByteArray &payload);
// A failure's message is cut to kMaxMessageUnits UTF-16 units (and an ellipsis) when read.
constexpr qsizetype kMaxMessageUnits = 300;
QByteArray encodeFailure(int reason, const QString &message);
std::optional<std::pair<int, QString>> decodeFailure(const QByteArray &payload);

} // namespace render
} // namespace speech
