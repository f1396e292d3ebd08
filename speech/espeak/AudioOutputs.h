#pragma once

#include "SpeechTypes.h"

namespace speech {

// The sound server's outputs, asked of PulseAudio (or PipeWire speaking its protocol) at the
// moment of the call: each output's name as id and the server's own description of it, in the
// server's order. None when there is no server (the reader never starts one), or when it does
// not answer within two seconds: a hung server holds the caller no longer than that.
class AudioOutputs
{
public:
    static QList<AudioOutput> list();
};

} // namespace speech
