#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sndfile.h>

#include <cmath>
#include <vector>

namespace testsupport {

struct WavContents
{
    bool ok = false;
    QByteArray riffId; // bytes 0..3 of the file: "RIFF" or "RF64"
    QByteArray waveId; // bytes 8..11: "WAVE"
    int format = 0;
    int sampleRate = 0;
    int channels = 0;
    std::vector<qint16> samples;
};

// Reads a file back with libsndfile, as any player would.
inline WavContents readWav(const QString &path)
{
    WavContents result;
    QFile raw(path);
    if (!raw.open(QIODevice::ReadOnly))
        return result;
    const QByteArray head = raw.read(12);
    result.riffId = head.left(4);
    result.waveId = head.mid(8, 4);

    SF_INFO info {};
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file)
        return result;
    result.format = info.format;
    result.sampleRate = info.samplerate;
    result.channels = info.channels;
    result.samples.resize(size_t(info.frames * info.channels));
    const sf_count_t got =
        sf_read_short(file, result.samples.data(), sf_count_t(result.samples.size()));
    result.ok = got == sf_count_t(result.samples.size());
    sf_close(file);
    return result;
}

// Any audio file libsndfile reads, decoded to the end (a compressed file need not know its
// length in advance).
struct DecodedAudio
{
    bool ok = false;
    int format = 0;
    int rate = 0;
    int channels = 0;
    std::vector<qint16> samples;
    double seconds() const { return rate > 0 ? double(samples.size()) / rate : 0; }
};

inline DecodedAudio decodeAudio(const QString &path)
{
    DecodedAudio result;
    SF_INFO info {};
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file)
        return result;
    result.format = info.format;
    result.rate = info.samplerate;
    result.channels = info.channels;
    std::vector<qint16> block(4096);
    for (sf_count_t n; (n = sf_read_short(file, block.data(), sf_count_t(block.size()))) > 0;)
        result.samples.insert(result.samples.end(), block.begin(), block.begin() + n);
    sf_close(file);
    result.ok = true;
    return result;
}

// Root mean square of the samples: how loud they are.
inline double rms(const std::vector<qint16> &samples)
{
    double sum = 0;
    for (qint16 s : samples)
        sum += double(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
}

} // namespace testsupport
