#pragma once

#include "Voice.h"

#include <functional>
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

    // What keeps this backend's voices from reading as well as they should, though they
    // still read: a damaged reading index, say, without which hanzi are read the engine's
    // own way (ErrorReason::Degraded). Once the backend knows of such a problem, `tell` is
    // called with it once, on `context`'s thread, unless `context` is gone by then; it is
    // never called when all is well. The fake and backends without such parts: never.
    virtual void whenDegraded(QObject *context, std::function<void(const SpeechError &)> tell)
    {
        Q_UNUSED(context);
        Q_UNUSED(tell);
    }

    // The installed factory. Creating a voice before one is installed is a
    // programming error: it aborts with a message saying so.
    static VoiceFactory &instance();
    // Installs a factory the caller keeps alive; nullptr uninstalls it.
    static void setInstance(VoiceFactory *factory);
};

} // namespace speech
