#pragma once

#include "VoiceFactory.h"

namespace speech {

// The real backend: voices synthesised by espeak-ng, played through Qt Multimedia.
class EspeakVoiceFactory : public VoiceFactory
{
public:
    std::unique_ptr<Voice> createVoice() override;
};

} // namespace speech
