#pragma once

#include "AudioFormat.h"
#include "AudioTags.h"
#include "SampleSink.h"

#include <QString>

namespace audiofile {

using speech::SpeechError;

// An audio file that a voice renders into instead of the loudspeaker.
//
// The samples go to a temporary file beside the target (same folder, so the
// final rename is atomic); only finish() puts the finished file in the
// target's place. Until then an older file of that name is left untouched,
// and an abandoned rendering leaves nothing behind.
//
// The file name's extension chooses the format (AudioFormat). A WAV file is
// 16-bit PCM mono at the engine's rate. A long novel renders to more than a RIFF
// WAV can hold (4 GiB, about 27 hours at 22.05 kHz); such a file is written
// as RF64 instead, so that every rendering is a valid file.
class AudioFileStream : public speech::SampleSink
{
public:
    AudioFileStream();
    ~AudioFileStream() override; // an open stream is discarded
    AudioFileStream(const AudioFileStream &) = delete;
    AudioFileStream &operator=(const AudioFileStream &) = delete;

    // Creates the file (or replaces it when finished), in the format its
    // extension names, else in `otherwise`. False, with error(), when the
    // folder does not exist or cannot be written, or libsndfile cannot write
    // the format. A stream still open from before is discarded first.
    bool open(const QString &fileName, AudioFormat otherwise = AudioFormat::Wav);
    // The format of the file being written (or last written).
    AudioFormat format() const;
    // Finishes the file; afterwards it holds the audio under fileName(). False,
    // with error(), when it could not be finished; nothing is left behind then.
    bool finish();

    // Tags that finish() writes into the file before it takes the name (open() clears them).
    void setTags(const AudioTags &tags);

    // Abandons an unfinished rendering: closes the stream and removes what it
    // wrote; a file that existed before open() is left as it was.
    void discard();

    // For the voice that renders into the stream. Samples are mono, signed
    // 16-bit, at sampleRate() (the engine's rate; set before open()).
    static constexpr int kDefaultSampleRate = 22050;
    void setSampleRate(int hz);
    int sampleRate() const override;
    bool writeSamples(const qint16 *samples, qsizetype count) override;
    qint64 samplesWritten() const override;
    // Pieces already encoded elsewhere (PieceEncoder's records, for a format
    // encodesInPieces()), joined in order; samplesWritten() counts what they decode to.
    bool writeEncoded(const QByteArray &records);

    bool isOpen() const override;
    QString fileName() const override;
    SpeechError error() const override;

    // The file being written while the stream is open (empty otherwise).
    QString temporaryFileName() const;

private:
    struct Private;
    Private *d;
};

} // namespace audiofile
