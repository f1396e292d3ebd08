#pragma once

#include "VoiceFactory.h"

namespace speech {

// The real backend: voices synthesised by espeak-ng, played through the sound server.
class EspeakVoiceFactory : public VoiceFactory
{
public:
    std::unique_ptr<Voice> createVoice() override;
    // tingshu-render-worker beside the program (TINGSHU_RENDER_WORKER names another).
    QString renderWorkerProgram() const override;
};

} // namespace speech
