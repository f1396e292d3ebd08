/*
 * Supplies espeak voices from one shared platform object; each call gives the caller a new voice
 * to own.
 */
#include "EspeakPlatform.h"

#include "EspeakVoice.h"

namespace speech {

EspeakPlatform &EspeakPlatform::instance()
{
    static EspeakPlatform platform;
    return platform;
}

std::unique_ptr<ISpeechVoice> EspeakPlatform::createVoice()
{
    return std::make_unique<EspeakVoice>();
}

} // namespace speech
