#include "PieceJoiner.h"

#include "DiskWriter.h"

#include <QtEndian>

#include <ogg/ogg.h>

#include <array>
#include <random>
#include <vector>

namespace audiofile {

namespace {

// CRC-16 as the LAME tag checks itself (polynomial 0x8005, reflected).
quint16 crc16(const unsigned char *data, size_t size)
{
    quint16 crc = 0;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

// MP3: the pieces' frames one after the other, behind a Xing frame of the whole.
class Mp3Joiner : public PieceJoiner
{
public:
    explicit Mp3Joiner(int rate)
        : PieceJoiner(rate, rate)
    { }

    bool begin(DiskWriter &disk) override
    {
        m_start = disk.position();
        return disk.write(infoFrame().data(), kFrameBytes);
    }
    bool add(DiskWriter &disk, const Record &record) override
    {
        if (!disk.write(record.bytes, record.size))
            return false;
        m_bytes += record.size;
        m_samples += record.samples;
        // Where the audio is at every few seconds, for the seek table.
        if (m_points.empty() || m_samples - m_points.back().first >= 5 * m_fileRate)
            m_points.emplace_back(m_samples, m_bytes);
        return true;
    }
    bool finish(DiskWriter &disk) override
    {
        const qint64 end = disk.position();
        return disk.seek(m_start) && disk.write(infoFrame().data(), kFrameBytes) && disk.seek(end);
    }

private:
    // MPEG-2 layer III (the engine's 22.05 kHz and below) has 576 samples a frame, MPEG-1
    // 1152. The Xing frame is one of 64 kbit/s: room for the tag, in every player's reach.
    int samplesPerFrame() const { return m_fileRate < 32000 ? 576 : 1152; }
    static constexpr int kFrameBytes = 208; // 72000 * 64 / 22050, and 144000 * 64 / 44100
    std::array<unsigned char, kFrameBytes> infoFrame() const
    {
        std::array<unsigned char, kFrameBytes> frame {};
        const bool mpeg1 = m_fileRate >= 32000;
        // Sampling frequency index: 44.1/22.05 kHz 0, 48/24 kHz 1, 32/16 kHz 2.
        const int base = mpeg1 ? m_fileRate : m_fileRate * 2;
        const int rateIndex = base == 48000 ? 1 : base == 32000 ? 2 : 0;
        frame[0] = 0xFF;
        frame[1] = mpeg1 ? 0xFB : 0xF3; // sync, version, layer III, no CRC
        frame[2] = (mpeg1 ? 5 : 8) << 4 | rateIndex << 2; // 64 kbit/s
        frame[3] = 0xC0; // mono
        size_t at = 4 + (mpeg1 ? 17 : 9); // past the side information
        const auto put32 = [&](quint32 v) {
            qToBigEndian(v, frame.data() + at);
            at += 4;
        };
        const size_t tag = at;
        std::memcpy(frame.data() + at, "Xing", 4);
        at += 4;
        put32(0x0F); // frames, bytes, table of contents, quality
        const qint64 total = kFrameBytes + m_bytes;
        put32(quint32(m_samples / samplesPerFrame()));
        put32(quint32(std::min<qint64>(total, 0xFFFFFFFF)));
        // The share of the bytes before each per cent of the audio, in 256ths.
        for (int percent = 0; percent < 100; ++percent) {
            const qint64 sample = m_samples * percent / 100;
            qint64 bytes = 0;
            auto after = std::upper_bound(
                m_points.begin(), m_points.end(), sample,
                [](qint64 s, const std::pair<qint64, qint64> &p) { return s < p.first; });
            if (after != m_points.end()) {
                const auto before =
                    after == m_points.begin() ? std::pair<qint64, qint64> {0, 0} : *(after - 1);
                const qint64 span = std::max<qint64>(1, after->first - before.first);
                bytes = before.second
                    + (after->second - before.second) * (sample - before.first) / span;
            } else if (!m_points.empty()) {
                bytes = m_points.back().second;
            }
            frame[at++] = (unsigned char)(std::min<qint64>(
                255, (kFrameBytes + bytes) * 256 / std::max<qint64>(1, total)));
        }
        put32(45); // quality, as LAME writes for -V 4.5
        // The LAME extension: the encoder delay players skip at the start.
        std::memcpy(frame.data() + at, "LAME3.100", 9);
        at += 9;
        frame[at++] = 0x04; // tag revision 0, VBR (default method)
        frame[at++] = 0; // lowpass unknown
        at += 8; // no replay gain
        frame[at++] = 0; // flags, ATH
        frame[at++] = 0; // minimum bit rate unknown
        constexpr int kDelay = 576;
        frame[at++] = kDelay >> 4;
        frame[at++] = (kDelay & 0x0F) << 4; // padding 0: the last piece's silence stays
        frame[at++] = 0;
        frame[at++] = 0;
        at += 2; // preset, surround
        put32(quint32(std::min<qint64>(total, 0xFFFFFFFF)));
        at += 2; // no CRC of the music
        const quint16 crc = crc16(frame.data(), at);
        qToBigEndian(crc, frame.data() + at);
        Q_UNUSED(tag);
        return frame;
    }

    qint64 m_start = 0;
    qint64 m_bytes = 0;
    std::vector<std::pair<qint64, qint64>> m_points; // samples, bytes after them
};

// Opus in Ogg: the header pages, then every packet in order, granules counting 48 kHz
// samples from the start, one packet held back so that the last can end the stream.
class OggOpusJoiner : public PieceJoiner
{
public:
    explicit OggOpusJoiner(int engineRate)
        : PieceJoiner(engineRate, 48000)
    {
        std::random_device random;
        ogg_stream_init(&m_stream, int(random()));
    }
    ~OggOpusJoiner() override { ogg_stream_clear(&m_stream); }

    bool begin(DiskWriter &disk) override
    {
        const int rate = audioFileSampleRate(AudioFormat::Opus, m_engineRate);
        unsigned char head[19] = {'O', 'p', 'u', 's', 'H', 'e', 'a', 'd', 1, 1};
        qToLittleEndian(quint16(opusPreSkip(m_engineRate)), head + 10);
        qToLittleEndian(quint32(rate), head + 12);
        if (!packet(disk, head, sizeof head, 0, true, false, true))
            return false;
        static constexpr char vendor[] = "tingshu";
        QByteArray tags("OpusTags");
        char length[4];
        qToLittleEndian(quint32(sizeof vendor - 1), length);
        tags.append(length, 4).append(vendor, sizeof vendor - 1);
        qToLittleEndian(quint32(0), length);
        tags.append(length, 4);
        return packet(disk, tags.constData(), tags.size(), 0, false, false, true);
    }
    bool add(DiskWriter &disk, const Record &record) override
    {
        if (!m_held.isEmpty()
            && !packet(disk, m_held.constData(), m_held.size(), m_samples, false, false, false))
            return false;
        m_held = QByteArray(record.bytes, record.size);
        m_samples += record.samples;
        return true;
    }
    bool finish(DiskWriter &disk) override
    {
        return m_held.isEmpty()
            || packet(disk, m_held.constData(), m_held.size(), m_samples, false, true, true);
    }

private:
    bool packet(DiskWriter &disk, const void *data, qsizetype size, qint64 granule, bool first,
                bool last, bool flush)
    {
        ogg_packet p {};
        p.packet = static_cast<unsigned char *>(const_cast<void *>(data));
        p.bytes = long(size);
        p.b_o_s = first ? 1 : 0;
        p.e_o_s = last ? 1 : 0;
        p.granulepos = granule;
        p.packetno = m_packetNumber++;
        if (ogg_stream_packetin(&m_stream, &p) != 0)
            return false;
        ogg_page page;
        while (flush ? ogg_stream_flush(&m_stream, &page) : ogg_stream_pageout(&m_stream, &page)) {
            if (!disk.write(page.header, page.header_len) || !disk.write(page.body, page.body_len))
                return false;
        }
        return true;
    }

    ogg_stream_state m_stream {};
    ogg_int64_t m_packetNumber = 0;
    QByteArray m_held;
};

} // namespace

std::unique_ptr<PieceJoiner> PieceJoiner::create(AudioFormat format, int engineRate)
{
    switch (format) {
    case AudioFormat::Mp3:
        return std::make_unique<Mp3Joiner>(engineRate);
    case AudioFormat::Opus:
        return std::make_unique<OggOpusJoiner>(engineRate);
    default:
        return nullptr;
    }
}

} // namespace audiofile
