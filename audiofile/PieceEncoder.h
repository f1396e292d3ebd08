#pragma once

#include "AudioFormat.h"

#include <QByteArray>
#include <QString>

#include <cstring>
#include <memory>

namespace audiofile {

// The formats whose encoding runs in the render workers, each piece of the text encoded on
// its own, so that the program only joins the pieces: MP3 (frames) and Opus (packets, the
// samples resampled first). The others are encoded where the file is written.
bool encodesInPieces(AudioFormat format);

// The samples (at 48 kHz) an Opus piece starts with before its audio: the encoder's
// look-ahead, which a player skips (OpusHead's pre-skip).
int opusPreSkip(int engineRate);

// What an encoder hands on: records of a little-endian 32-bit byte count, a 32-bit count of
// the samples they decode to (at the file's rate; for Opus at 48 kHz, as Ogg counts), and the
// bytes (an Opus packet, or MP3 frames).
void appendRecord(QByteArray &records, const void *bytes, qsizetype size, qint32 samples);
struct Record
{
    const char *bytes = nullptr;
    qint32 size = 0;
    qint32 samples = 0;
};
// Calls f(Record) for each whole record; false when the records are broken.
template<typename F>
bool forEachRecord(const QByteArray &records, F f);

// Encodes one piece of mono 16-bit samples at the engine's rate. A new encoder for each
// piece: each starts and ends at silence (a sentence end), where a join cannot be heard.
class PieceEncoder
{
public:
    // Null for a format that is not encoded in pieces.
    static std::unique_ptr<PieceEncoder> create(AudioFormat format, int engineRate);
    virtual ~PieceEncoder() = default;

    // Appends records for the samples; false (error()) when the encoder failed.
    virtual bool encode(const qint16 *samples, qsizetype count, QByteArray &records) = 0;
    // The piece is over: appends what the encoder still held, with its padding.
    virtual bool finish(QByteArray &records) = 0;
    QString error() const { return m_error; }

protected:
    QString m_error;
};

template<typename F>
bool forEachRecord(const QByteArray &records, F f)
{
    qsizetype at = 0;
    while (at < records.size()) {
        if (records.size() - at < 8)
            return false;
        Record record;
        std::memcpy(&record.size, records.constData() + at, 4);
        std::memcpy(&record.samples, records.constData() + at + 4, 4);
        at += 8;
        if (record.size < 0 || record.samples < 0 || records.size() - at < record.size)
            return false;
        record.bytes = records.constData() + at;
        at += record.size;
        if (!f(record))
            return false;
    }
    return true;
}

} // namespace audiofile
