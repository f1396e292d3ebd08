#pragma once

#include "SpeechTypes.h"

#include <QString>

namespace speech {

// Where a voice renders its samples instead of the audio device: an audio file
// being written. Samples are mono, signed 16-bit, at sampleRate().
class SampleSink
{
public:
    virtual ~SampleSink() = default;

    virtual bool isOpen() const = 0;
    virtual int sampleRate() const = 0;
    // False on a write error (disk full, ...); error() says why.
    virtual bool writeSamples(const qint16 *samples, qsizetype count) = 0;
    // Samples written since the sink was opened.
    virtual qint64 samplesWritten() const = 0;
    // The name the finished file will have.
    virtual QString fileName() const = 0;
    virtual SpeechError error() const = 0;
};

} // namespace speech
