#include "TestVoice.h"

#include "SpeechPlatform.h"

namespace settings {

TestVoice::~TestVoice() = default;

speech::ISpeechVoice &TestVoice::get()
{
    if (!m_voice) {
        m_voice = speech::SpeechPlatform::instance().createVoice();
        Q_ASSERT(m_voice);
        connect(m_voice.get(), &speech::ISpeechVoice::errorOccurred, this,
                [this](speech::ErrorReason reason, const QString &message) {
                    Q_EMIT errorOccurred(speech::SpeechError {reason, message});
                });
    }
    return *m_voice;
}

} // namespace settings
