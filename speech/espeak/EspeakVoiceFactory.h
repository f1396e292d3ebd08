#pragma once

#include "VoiceFactory.h"

namespace speech {

// The real backend: voices synthesised by espeak-ng, played through the sound server.
class EspeakVoiceFactory : public VoiceFactory
{
public:
    std::unique_ptr<Voice> createVoice() override;
};

} // namespace speech
