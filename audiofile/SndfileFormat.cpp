#include "SndfileFormat.h"

#include <sndfile.h>

namespace audiofile {

int sndfileFormat(AudioFormat format)
{
    switch (format) {
    case AudioFormat::Wav:
        return SF_FORMAT_RF64 | SF_FORMAT_PCM_16;
    case AudioFormat::Flac:
        return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    case AudioFormat::OggVorbis:
        return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    case AudioFormat::Opus:
        return SF_FORMAT_OGG | SF_FORMAT_OPUS;
    case AudioFormat::Mp3:
        return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    }
    return 0;
}

namespace {
bool setLevel(SNDFILE *file, double level)
{
    return sf_command(file, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level) == SF_TRUE;
}
} // namespace

bool applySpeechSettings(SNDFILE *file, AudioFormat format)
{
    // The levels were measured on espeak-ng's Mandarin at 22.05 kHz mono: about 64 kbit/s
    // for MP3 and Vorbis, 48 kbit/s for Opus (which sounds as good with less), so that a
    // ten-hour book is some 300 MB instead of the WAV's 1.6 GB.
    switch (format) {
    case AudioFormat::Wav:
        // RF64 only when the data outgrows RIFF: on close, a smaller file is written as a
        // plain RIFF WAVE that every player reads.
        return sf_command(file, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE) == SF_TRUE;
    case AudioFormat::Flac:
        return true;
    case AudioFormat::OggVorbis:
        return setLevel(file, 0.35);
    case AudioFormat::Opus:
        return setLevel(file, 0.8);
    case AudioFormat::Mp3: {
        // Variable bit rate must be chosen before the level. libsndfile 1.2.0 answers
        // SF_FALSE here even when LAME took the mode, so its answer proves nothing.
        int mode = SF_BITRATE_MODE_VARIABLE;
        sf_command(file, SFC_SET_BITRATE_MODE, &mode, sizeof mode);
        return setLevel(file, 0.45);
    }
    }
    return false;
}

} // namespace audiofile
