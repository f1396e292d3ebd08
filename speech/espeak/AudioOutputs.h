#pragma once

#include "SpeechTypes.h"

namespace speech {

// The sound server's outputs, asked of PulseAudio (or PipeWire speaking its protocol) at the
// moment of the call: each output's name as id and the server's own description of it, in the
// server's order. None when there is no server: the reader never starts one.
class AudioOutputs
{
public:
    static QList<AudioOutput> list();
};

} // namespace speech
