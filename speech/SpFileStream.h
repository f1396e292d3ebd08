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

    bool isOpen() const;
    QString fileName() const;
    SpeechError error() const;

private:
    struct Private;
    Private *d;
};

} // namespace speech
