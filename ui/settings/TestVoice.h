#pragma once

#include "Voice.h"

#include <QObject>

#include <memory>

namespace settings {

// The settings dialog's own voice for the test sentence, with the platform's
// default voice. Created by the first use and kept while its owner lives, so
// it keeps the last rate and volume across openings of the dialog.
class TestVoice : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~TestVoice() override;

    // The voice, created now if this is the first use.
    speech::Voice &get();
    bool created() const { return bool(m_voice); }

Q_SIGNALS:
    // A failure the voice raised after a call had returned.
    void errorOccurred(const speech::SpeechError &error);

private:
    std::unique_ptr<speech::Voice> m_voice;
};

} // namespace settings
