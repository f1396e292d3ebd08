#pragma once

#include "SpeechTypes.h"

#include <QString>

namespace speech {

// A WAV file that a voice renders into instead of the loudspeaker.
//
// The samples go to a temporary file beside the target (same folder, so the
// final rename is atomic); only Close() puts the finished file in the
// target's place. Until then an older file of that name is left untouched,
// and an abandoned rendering leaves nothing behind.
//
// The file is 16-bit PCM mono WAV. A long novel renders to more than a RIFF
// WAV can hold (4 GiB, about 27 hours at 22.05 kHz); such a file is written
// as RF64 instead, so that every rendering is a valid file.
class SpFileStream
{
public:
    SpFileStream();
    ~SpFileStream(); // an open stream is discarded
    SpFileStream(const SpFileStream &) = delete;
    SpFileStream &operator=(const SpFileStream &) = delete;

    // mode SSFMCreateForWrite creates or truncates; doEvents is accepted and ignored.
    // False, with error(), when the folder does not exist or cannot be written,
    // or for any other mode. A stream still open from before is discarded first.
    bool Open(const QString &fileName, int fileMode, bool doEvents = false);
    // Finishes the file; afterwards it holds WAV audio under fileName(). False,
    // with error(), when it could not be finished; nothing is left behind then.
    bool Close();

    // Abandons an unfinished rendering: closes the stream and removes what it
    // wrote; a file that existed before Open is left as it was.
    void Discard();

    // For the voice that renders into the stream. Samples are mono, signed
    // 16-bit, at sampleRate() (the engine's rate; set before Open).
    static constexpr int kDefaultSampleRate = 22050;
    void setSampleRate(int hz);
    int sampleRate() const;
    // False on a write error (disk full, ...); error() says why.
    bool writeSamples(const qint16 *samples, qsizetype count);
    // Samples written since Open.
    qint64 samplesWritten() const;

    bool isOpen() const;
    QString fileName() const;
    SpeechError error() const;

    // The file being written while the stream is open (empty otherwise).
    QString temporaryFileName() const;

private:
    struct Private;
    Private *d;
};

} // namespace speech
