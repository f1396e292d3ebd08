#pragma once

#include "SpeechTypes.h"

#include <QString>

namespace speech {

// A WAV file that a voice renders into instead of the loudspeaker.
class SpFileStream
{
public:
    SpFileStream();
    ~SpFileStream();
    SpFileStream(const SpFileStream &) = delete;
    SpFileStream &operator=(const SpFileStream &) = delete;

    // mode SSFMCreateForWrite creates or truncates; doEvents is accepted and ignored.
    bool Open(const QString &fileName, int fileMode, bool doEvents = false);
    // Finishes the file; afterwards it holds WAV audio.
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

private:
    struct Private;
    Private *d;
};

} // namespace speech
