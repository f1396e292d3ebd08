/*
 * Maps each format to its extension, display name and file sample rate, and asks libsndfile which
 * formats it can write. Both the lookup by file name and the writable list walk
 * knownAudioFormats(), so a format left out of that list is neither matched by its extension nor
 * offered. Nothing here keeps state.
 */
#include "AudioFormat.h"

#include "SndfileFormat.h"

#include <QFileInfo>

#include <sndfile.h>

namespace audiofile {

QList<AudioFormat> knownAudioFormats()
{
    return {AudioFormat::Wav, AudioFormat::Flac, AudioFormat::OggVorbis, AudioFormat::Opus,
            AudioFormat::Mp3};
}

bool canWrite(AudioFormat format)
{
    SF_INFO info {};
    info.channels = 1;
    // The probe uses a rate the format allows: 22050 becomes 24000 for Opus and stays as it is for
    // the others.
    info.samplerate = audioFileSampleRate(format, 22050);
    info.format = sndfileFormat(format);
    return sf_format_check(&info) == SF_TRUE;
}

QList<AudioFormat> writableAudioFormats()
{
    QList<AudioFormat> formats;
    for (AudioFormat format : knownAudioFormats()) {
        // WAV passes without being probed, so the list is never empty.
        if (format == AudioFormat::Wav || canWrite(format))
            formats << format;
    }
    return formats;
}

QString audioFormatExtension(AudioFormat format)
{
    switch (format) {
    case AudioFormat::Wav:
        return QStringLiteral("wav");
    case AudioFormat::Flac:
        return QStringLiteral("flac");
    case AudioFormat::OggVorbis:
        return QStringLiteral("ogg");
    case AudioFormat::Opus:
        return QStringLiteral("opus");
    case AudioFormat::Mp3:
        return QStringLiteral("mp3");
    }
    return {};
}

QString audioFormatName(AudioFormat format)
{
    switch (format) {
    case AudioFormat::Wav:
        return QStringLiteral("WAV");
    case AudioFormat::Flac:
        return QStringLiteral("FLAC");
    case AudioFormat::OggVorbis:
        return QStringLiteral("Ogg Vorbis");
    case AudioFormat::Opus:
        return QStringLiteral("Opus");
    case AudioFormat::Mp3:
        return QStringLiteral("MP3");
    }
    return {};
}

AudioFormat audioFormatForFileName(const QString &fileName, AudioFormat otherwise)
{
    // suffix() is what follows the last dot, so "a.b.MP3" gives "mp3"; a name without a dot gives
    // an empty suffix and falls through to `otherwise`.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    for (AudioFormat format : knownAudioFormats()) {
        if (suffix == audioFormatExtension(format))
            return format;
    }
    // Ogg Vorbis files are also met as .oga.
    if (suffix == u"oga")
        return AudioFormat::OggVorbis;
    return otherwise;
}

int audioFileSampleRate(AudioFormat format, int engineRate)
{
    if (format != AudioFormat::Opus)
        return engineRate;
    // The rates must stay in ascending order, since the first that is high enough wins: 22050
    // gives 24000, 44100 gives 48000. Above 48000 the rate goes down to 48000.
    for (int rate : {8000, 12000, 16000, 24000, 48000}) {
        if (rate >= engineRate)
            return rate;
    }
    return 48000;
}

} // namespace audiofile
