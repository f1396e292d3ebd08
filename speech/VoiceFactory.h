#pragma once

#include "Voice.h"

#include <memory>

namespace speech {

// Creates voices. main() installs the backend the program speaks with; each
// test installs the one it tests against (usually the scripted fake).
class VoiceFactory
{
public:
    virtual ~VoiceFactory() = default;
    virtual std::unique_ptr<Voice> createVoice() = 0;
    // The program that renders text into audio files in worker processes of
    // its own (RenderProtocol.h), one per core; empty when the backend renders
    // in this process only.
    virtual QString renderWorkerProgram() const { return {}; }

    // The installed factory. Creating a voice before one is installed is a
    // programming error: it aborts with a message saying so.
    static VoiceFactory &instance();
    // Installs a factory the caller keeps alive; nullptr uninstalls it.
    static void setInstance(VoiceFactory *factory);
};

} // namespace speech
