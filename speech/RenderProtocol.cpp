#include "RenderProtocol.h"

#include <QtEndian>

#include <unistd.h>

#include <cerrno>

namespace speech::render {

namespace {
constexpr qsizetype kHeader = 5;
// A frame larger than this is a broken stream, not a piece of speech: samples come in
// blocks of some 32 KB, and nothing else is near that size.
constexpr quint32 kMaxPayload = 1u << 20;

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

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        left -= n;
    }
    return true;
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
    QByteArray out = encodeInts(settings.rate, settings.volume);
    putInt(out, settings.encoding);
    return out + settings.voice.toUtf8();
}

std::optional<RenderSettings> decodeSettings(const QByteArray &payload)
{
    const auto ints = decodeInts(payload);
    if (!ints || payload.size() < 12)
        return std::nullopt;
    return RenderSettings {QString::fromUtf8(payload.mid(12)), ints->first, ints->second,
                           intAt(payload, 8)};
}

QByteArray encodeFailure(int reason, const QString &message)
{
    return encodePiece(reason, message);
}

std::optional<std::pair<int, QString>> decodeFailure(const QByteArray &payload)
{
    auto failure = decodePiece(payload);
    // A message box lays out whatever it is given: a broken worker's megabytes would freeze
    // the window. A real message is a line or two.
    if (failure && failure->second.size() > kMaxMessageUnits) {
        qsizetype cut = kMaxMessageUnits;
        if (failure->second.at(cut - 1).isHighSurrogate())
            --cut;
        failure->second.truncate(cut);
        failure->second += u'…';
    }
    return failure;
}

} // namespace speech::render
