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

    // The installed factory. Creating a voice before one is installed is a
    // programming error: it aborts with a message saying so.
    static VoiceFactory &instance();
    // Installs a factory the caller keeps alive; nullptr uninstalls it.
    static void setInstance(VoiceFactory *factory);
};

} // namespace speech
