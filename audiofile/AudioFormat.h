#pragma once

#include <QList>
#include <QString>

namespace audiofile {

// The file formats a rendering can be saved in. WAV is the default and always there; the
// others are offered only when the installed libsndfile can write them.
enum class AudioFormat {
    Wav,
    Flac,
    OggVorbis,
    Opus,
    Mp3,
};

// Every format this program knows, WAV first, whether or not libsndfile writes it here.
QList<AudioFormat> knownAudioFormats();
// The formats the installed libsndfile writes, asked of it at run time; WAV first.
QList<AudioFormat> writableAudioFormats();
bool canWrite(AudioFormat format);

// "wav", "flac", "ogg", "opus", "mp3": the extension that chooses the format.
QString audioFormatExtension(AudioFormat format);
// The name used in messages and dialog filters: "WAV", "MP3", ...
QString audioFormatName(AudioFormat format);
// The format a file name's extension asks for (case-insensitive); `otherwise` (the save
// dialog's filter) for a name without a known extension.
AudioFormat audioFormatForFileName(const QString &fileName, AudioFormat otherwise);

// The rate a file of the format is written at for samples made at engineRate: the engine's
// own rate, except where the format allows only some rates (Opus: 8, 12, 16, 24, 48 kHz),
// then the lowest allowed rate at or above it, so nothing the engine made is lost.
int audioFileSampleRate(AudioFormat format, int engineRate);

} // namespace audiofile
