#pragma once

#include "SpeechPlatform.h"

namespace speech {

// The real platform: voices synthesised by espeak-ng, played through Qt Multimedia.
class EspeakPlatform : public SpeechPlatform
{
public:
    static EspeakPlatform &instance();
    std::unique_ptr<ISpeechVoice> createVoice() override;
};

} // namespace speech
