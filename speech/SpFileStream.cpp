#include "SpFileStream.h"

namespace speech {

struct SpFileStream::Private
{
    QString fileName;
    bool open = false;
    SpeechError error;
};

SpFileStream::SpFileStream()
    : d(new Private)
{ }

SpFileStream::~SpFileStream()
{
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
