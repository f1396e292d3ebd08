#pragma once

#include "AudioFormat.h"

struct sf_private_tag;

namespace audiofile {

// libsndfile's format code for the format: mono 16-bit PCM for WAV and FLAC.
int sndfileFormat(AudioFormat format);
// Sets the encoder for speech: MP3 at about 64 kbit/s, variable; Ogg Vorbis and Opus at a
// similar quality; FLAC at its usual compression. False when libsndfile refuses.
bool applySpeechSettings(sf_private_tag *file, AudioFormat format);

} // namespace audiofile
