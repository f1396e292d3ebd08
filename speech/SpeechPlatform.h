#pragma once

#include "ISpeechVoice.h"

#include <memory>

namespace speech {

// Creates voices. The program uses the espeak-ng platform; tests install the
// fake one before creating windows.
class SpeechPlatform
{
public:
    virtual ~SpeechPlatform() = default;
    virtual std::unique_ptr<ISpeechVoice> createVoice() = 0;

    // The installed platform, else the espeak-ng one (created on first use).
    static SpeechPlatform &instance();
    // Installs a platform the caller keeps alive; nullptr restores the default.
    static void setInstance(SpeechPlatform *platform);
};

} // namespace speech
