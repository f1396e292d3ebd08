#pragma once

#include "VoiceFactory.h"

#include <thread>

namespace speech {

// The real backend: voices synthesised by espeak-ng, played through the sound server.
class EspeakVoiceFactory : public VoiceFactory
{
public:
    EspeakVoiceFactory() = default;
    ~EspeakVoiceFactory() override;
    EspeakVoiceFactory(const EspeakVoiceFactory &) = delete;
    EspeakVoiceFactory &operator=(const EspeakVoiceFactory &) = delete;

    // Starts espeak-ng on a thread of its own now, while the window is still being built:
    // loading its data and listing its voices takes milliseconds that the first window need
    // not wait for. The first voice made waits for it if it is not done by then.
    void startEngine();

    std::unique_ptr<Voice> createVoice() override;
    // tingshu-render-worker beside the program (TINGSHU_RENDER_WORKER names another).
    QString renderWorkerProgram() const override;

private:
    std::thread m_engineStart;
};

} // namespace speech
