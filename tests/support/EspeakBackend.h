#pragma once

#include "EspeakVoiceFactory.h"

namespace testsupport {

// Installs the real espeak-ng backend for the test's lifetime, as main() does
// for the program.
class EspeakBackend
{
public:
    EspeakBackend() { speech::VoiceFactory::setInstance(&m_factory); }
    ~EspeakBackend() { speech::VoiceFactory::setInstance(nullptr); }
    EspeakBackend(const EspeakBackend &) = delete;
    EspeakBackend &operator=(const EspeakBackend &) = delete;

private:
    speech::EspeakVoiceFactory m_factory;
};

} // namespace testsupport
