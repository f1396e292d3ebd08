#include "RenderProtocol.h"

#include <QtEndian>

namespace speech::render {

namespace {
constexpr qsizetype kHeader = 5;
// A frame larger than this is a broken stream, not a piece of speech.
constexpr quint32 kMaxPayload = 64u << 20;

void putInt(QByteArray &out, qint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

qint32 intAt(const QByteArray &in, qsizetype at)
{
    return qFromLittleEndian<qint32>(in.constData() + at);
}
} // namespace

QByteArray encodeFrame(FrameType type, const QByteArray &payload)
{
    QByteArray frame;
    frame.reserve(kHeader + payload.size());
    frame.append(char(type));
    putInt(frame, qint32(payload.size()));
    frame.append(payload);
    return frame;
}

std::optional<Frame> FrameReader::next()
{
    if (pendingBytes() < kHeader)
        return std::nullopt;
    const quint32 length = quint32(intAt(m_buffer, m_read + 1));
    if (length > kMaxPayload) {
        // Unreadable from here on: report it as a frame no one sends.
        m_buffer.clear();
        m_read = 0;
        return Frame {FrameType::Failed, {}};
    }
    if (pendingBytes() < kHeader + qsizetype(length))
        return std::nullopt;
    Frame frame {FrameType(m_buffer.at(m_read)), m_buffer.mid(m_read + kHeader, length)};
    m_read += kHeader + length;
    // Drop what was read once it outweighs what is left, so the buffer stays small.
    if (m_read > m_buffer.size() / 2) {
        m_buffer.remove(0, m_read);
        m_read = 0;
    }
    return frame;
}

QByteArray encodeInts(qint32 a, qint32 b)
{
    QByteArray out;
    putInt(out, a);
    putInt(out, b);
    return out;
}

std::optional<std::pair<qint32, qint32>> decodeInts(const QByteArray &payload)
{
    if (payload.size() < 8)
        return std::nullopt;
    return std::pair {intAt(payload, 0), intAt(payload, 4)};
}

QByteArray encodePiece(qint32 index, const QString &text)
{
    return encodeInts(index) + text.toUtf8();
}

std::optional<std::pair<qint32, QString>> decodePiece(const QByteArray &payload)
{
    const auto ints = decodeInts(payload);
    if (!ints)
        return std::nullopt;
    return std::pair {ints->first, QString::fromUtf8(payload.mid(8))};
}

QByteArray encodeSettings(const RenderSettings &settings)
{
    return encodeInts(settings.rate, settings.volume) + settings.voice.toUtf8();
}

std::optional<RenderSettings> decodeSettings(const QByteArray &payload)
{
    const auto ints = decodeInts(payload);
    if (!ints)
        return std::nullopt;
    return RenderSettings {QString::fromUtf8(payload.mid(8)), ints->first, ints->second};
}

QByteArray encodeFailure(int reason, const QString &message)
{
    return encodePiece(reason, message);
}

std::optional<std::pair<int, QString>> decodeFailure(const QByteArray &payload)
{
    return decodePiece(payload);
}

} // namespace speech::render
