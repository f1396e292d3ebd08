#pragma once

#include <QFile>
#include <QString>

#include <sndfile.h>

namespace bench {

// How long the audio file at path plays, as libsndfile reads it; 0 when it cannot.
inline double audioSeconds(const QString &path)
{
    SF_INFO info {};
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file)
        return 0;
    sf_close(file);
    return info.samplerate > 0 ? double(info.frames) / info.samplerate : 0;
}

} // namespace bench
