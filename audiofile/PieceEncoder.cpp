#include "PieceEncoder.h"

#include "Resampler.h"

#include <QtEndian>

#include <lame/lame.h>
#include <opus/opus.h>

#include <optional>
#include <vector>

namespace audiofile {

bool encodesInPieces(AudioFormat format)
{
    return format == AudioFormat::Mp3 || format == AudioFormat::Opus;
}

namespace {
// CELT alone: for speech at this bit rate it sounds as good as the hybrid modes, at a
// fraction of their cost.
constexpr int kOpusApplication = OPUS_APPLICATION_RESTRICTED_LOWDELAY;
} // namespace

int opusPreSkip(int engineRate)
{
    const int rate = audioFileSampleRate(AudioFormat::Opus, engineRate);
    int error = 0;
    OpusEncoder *probe = opus_encoder_create(rate, 1, kOpusApplication, &error);
    opus_int32 lookahead = 0;
    if (probe) {
        opus_encoder_ctl(probe, OPUS_GET_LOOKAHEAD(&lookahead));
        opus_encoder_destroy(probe);
    }
    return int(lookahead * 48000 / rate);
}

void appendRecord(QByteArray &records, const void *bytes, qsizetype size, qint32 samples)
{
    char header[8];
    qToLittleEndian(qint32(size), header);
    qToLittleEndian(samples, header + 4);
    records.append(header, 8);
    records.append(static_cast<const char *>(bytes), size);
}

namespace {

// LAME, variable bit rate at the level the speech was tuned for (about 64 kbit/s for
// espeak-ng's Mandarin at 22.05 kHz), without LAME's own Xing frame: the program writes one
// for the whole file.
class Mp3Encoder : public PieceEncoder
{
public:
    explicit Mp3Encoder(int rate)
        : m_rate(rate)
    { }
    ~Mp3Encoder() override
    {
        if (m_lame)
            lame_close(m_lame);
    }

    bool encode(const qint16 *samples, qsizetype count, QByteArray &records) override
    {
        if (!start())
            return false;
        for (qsizetype at = 0; at < count; at += kBlock) {
            const int n = int(std::min<qsizetype>(kBlock, count - at));
            m_out.resize(size_t(n) * 5 / 4 + 7200);
            const int bytes = lame_encode_buffer(m_lame, samples + at, nullptr, n, m_out.data(),
                                                 int(m_out.size()));
            if (bytes < 0)
                return fail();
            append(records, bytes);
        }
        return true;
    }

    bool finish(QByteArray &records) override
    {
        if (!m_lame)
            return true;
        m_out.resize(7200);
        const int bytes = lame_encode_flush(m_lame, m_out.data(), int(m_out.size()));
        if (bytes < 0)
            return fail();
        append(records, bytes);
        lame_close(std::exchange(m_lame, nullptr));
        m_frames = 0;
        return true;
    }

private:
    static constexpr qsizetype kBlock = 8192;
    static constexpr int kAlgorithmQuality = 7;

    bool start()
    {
        if (m_lame)
            return true;
        m_lame = lame_init();
        if (!m_lame)
            return fail();
        lame_set_in_samplerate(m_lame, m_rate);
        lame_set_out_samplerate(m_lame, m_rate);
        lame_set_num_channels(m_lame, 1);
        lame_set_mode(m_lame, MONO);
        lame_set_VBR(m_lame, vbr_default);
        lame_set_VBR_quality(m_lame, 4.5f);
        // LAME's faster search: for espeak-ng's voice no one hears the difference, and it
        // halves the encoder's share of the export.
        lame_set_quality(m_lame, kAlgorithmQuality);
        lame_set_bWriteVbrTag(m_lame, 0);
        if (lame_init_params(m_lame) < 0) {
            lame_close(std::exchange(m_lame, nullptr));
            return fail();
        }
        return true;
    }
    // The bytes LAME gave, with the samples of the frames it has finished since.
    void append(QByteArray &records, int bytes)
    {
        if (bytes <= 0)
            return;
        const int frames = lame_get_frameNum(m_lame);
        appendRecord(records, m_out.data(), bytes,
                     qint32((frames - m_frames) * lame_get_framesize(m_lame)));
        m_frames = frames;
    }
    bool fail()
    {
        m_error = QStringLiteral("MP3编码器（LAME）出错。");
        return false;
    }

    int m_rate;
    lame_t m_lame = nullptr;
    int m_frames = 0;
    std::vector<unsigned char> m_out;
};

// libopus at 24 kHz (the lowest rate Opus takes above the engine's), 20 ms packets, at the
// bit rate the speech was tuned for.
class OpusPieceEncoder : public PieceEncoder
{
public:
    explicit OpusPieceEncoder(int engineRate)
        : m_engineRate(engineRate)
        , m_rate(audioFileSampleRate(AudioFormat::Opus, engineRate))
    { }
    ~OpusPieceEncoder() override
    {
        if (m_opus)
            opus_encoder_destroy(m_opus);
    }

    bool encode(const qint16 *samples, qsizetype count, QByteArray &records) override
    {
        if (!start())
            return false;
        m_resampled.clear();
        m_resampler->push(samples, count, m_resampled);
        return take(records);
    }

    bool finish(QByteArray &records) override
    {
        if (!m_opus)
            return true;
        m_resampled.clear();
        m_resampler->flush(m_resampled);
        // The last packet is filled out with silence.
        const size_t left = (m_pending.size() + m_resampled.size()) % size_t(frameSize());
        if (left != 0)
            m_resampled.insert(m_resampled.end(), size_t(frameSize()) - left, 0);
        const bool ok = take(records);
        opus_encoder_destroy(std::exchange(m_opus, nullptr));
        m_resampler.reset();
        m_pending.clear();
        return ok;
    }

private:
    int frameSize() const { return m_rate / 50; }

    bool start()
    {
        if (m_opus)
            return true;
        int error = 0;
        m_opus = opus_encoder_create(m_rate, 1, kOpusApplication, &error);
        if (!m_opus || error != OPUS_OK)
            return fail();
        opus_encoder_ctl(m_opus, OPUS_SET_BITRATE(kBitRate));
        opus_encoder_ctl(m_opus, OPUS_SET_SIGNAL(OPUS_SIGNAL_VOICE));
        // The encoder's search effort (0-10): at 10 it takes most of an export's time, and
        // below the middle speech loses little.
        opus_encoder_ctl(m_opus, OPUS_SET_COMPLEXITY(kComplexity));
        m_resampler.emplace(m_engineRate, m_rate);
        return true;
    }
    bool take(QByteArray &records)
    {
        m_pending.insert(m_pending.end(), m_resampled.begin(), m_resampled.end());
        const size_t frame = size_t(frameSize());
        size_t at = 0;
        unsigned char packet[4000];
        for (; m_pending.size() - at >= frame; at += frame) {
            const opus_int32 bytes =
                opus_encode(m_opus, m_pending.data() + at, int(frame), packet, sizeof packet);
            if (bytes < 0)
                return fail();
            appendRecord(records, packet, bytes, qint32(frame * 48000 / size_t(m_rate)));
        }
        m_pending.erase(m_pending.begin(), m_pending.begin() + qsizetype(at));
        return true;
    }
    bool fail()
    {
        m_error = QStringLiteral("Opus编码器出错。");
        return false;
    }

    static constexpr opus_int32 kBitRate = 40000;
    static constexpr int kComplexity = 1;
    int m_engineRate;
    int m_rate;
    OpusEncoder *m_opus = nullptr;
    std::optional<Resampler> m_resampler;
    std::vector<qint16> m_resampled;
    std::vector<qint16> m_pending;
};

} // namespace

std::unique_ptr<PieceEncoder> PieceEncoder::create(AudioFormat format, int engineRate)
{
    switch (format) {
    case AudioFormat::Mp3:
        return std::make_unique<Mp3Encoder>(engineRate);
    case AudioFormat::Opus:
        return std::make_unique<OpusPieceEncoder>(engineRate);
    default:
        return nullptr;
    }
}

} // namespace audiofile
