/*
 * Keeps a stream's name, open flag, sample rate, sample count and last error in one heap-allocated
 * record, which the getters read back directly.
 */
#include "SpFileStream.h"

namespace speech {

struct SpFileStream::Private
{
    QString fileName;
    bool open = false;
    int sampleRate = SpFileStream::kDefaultSampleRate;
    qint64 written = 0;
    SpeechError error;
};

SpFileStream::SpFileStream()
    : d(new Private)
{ }

SpFileStream::~SpFileStream()
{
    // d is a raw pointer, so the record made in the constructor must be freed by hand here.
    delete d;
}

bool SpFileStream::Open(const QString &fileName, int fileMode, bool doEvents)
{
    Q_UNUSED(fileMode);
    Q_UNUSED(doEvents);
    d->fileName = fileName;
    d->error = {ErrorReason::File, QStringLiteral("not implemented")};
    return false;
}

bool SpFileStream::Close()
{
    d->open = false;
    return true;
}

void SpFileStream::Discard()
{
    // ClsSpVoice::SaveToWavFile's clean-up calls this even after Close has succeeded, so it has to
    // do no harm on a stream already closed.
    d->open = false;
}

void SpFileStream::setSampleRate(int hz)
{
    d->sampleRate = hz;
}

int SpFileStream::sampleRate() const
{
    return d->sampleRate;
}

bool SpFileStream::writeSamples(const qint16 *samples, qsizetype count)
{
    Q_UNUSED(samples);
    d->written += count;
    return false;
}

qint64 SpFileStream::samplesWritten() const
{
    return d->written;
}

bool SpFileStream::isOpen() const
{
    return d->open;
}

QString SpFileStream::fileName() const
{
    return d->fileName;
}

SpeechError SpFileStream::error() const
{
    return d->error;
}

} // namespace speech
