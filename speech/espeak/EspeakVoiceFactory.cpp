#include "EspeakVoiceFactory.h"

#include "EspeakVoice.h"

namespace speech {

std::unique_ptr<Voice> EspeakVoiceFactory::createVoice()
{
    return std::make_unique<EspeakVoice>();
}

} // namespace speech
