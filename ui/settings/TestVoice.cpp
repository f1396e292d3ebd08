/*
 * Creates a speech voice on the first request and returns the same one afterwards, passing on each
 * error it signals as one SpeechError with reason and message.
 */
#include "TestVoice.h"

#include "VoiceFactory.h"

namespace settings {

TestVoice::~TestVoice() = default;

speech::Voice &TestVoice::get()
{
    if (!m_voice) {
        m_voice = speech::VoiceFactory::instance().createVoice();
        Q_ASSERT(m_voice);
        connect(m_voice.get(), &speech::Voice::errorOccurred, this,
                [this](speech::ErrorReason reason, const QString &message) {
                    Q_EMIT errorOccurred(speech::SpeechError {reason, message});
                });
    }
    return *m_voice;
}

} // namespace settings
