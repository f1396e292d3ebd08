/*
 * Keeps one unowned pointer that, while set, overrides the espeak-ng platform for instance()
 * callers.
 */
#include "SpeechPlatform.h"

#include "EspeakPlatform.h"

namespace speech {

namespace {
SpeechPlatform *g_installed = nullptr;
}

SpeechPlatform &SpeechPlatform::instance()
{
    if (g_installed)
        return *g_installed;
    // Reached only while nothing is installed.
    return EspeakPlatform::instance();
}

void SpeechPlatform::setInstance(SpeechPlatform *platform)
{
    g_installed = platform;
}

} // namespace speech
