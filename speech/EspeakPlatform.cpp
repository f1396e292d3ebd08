#include "EspeakPlatform.h"

namespace speech {

EspeakPlatform &EspeakPlatform::instance()
{
    static EspeakPlatform platform;
    return platform;
}

std::unique_ptr<ISpeechVoice> EspeakPlatform::createVoice()
{
    return nullptr; // TODO(speech layer): the espeak-ng voice
}

} // namespace speech
