#include "ClsSpVoice.h"

#include "SpeechPlatform.h"

#include <QVariant>

using namespace speech;

ClsSpVoice::ClsSpVoice(QObject *parent)
    : QObject(parent)
    , m_Voice(SpeechPlatform::instance().createVoice())
{
    Q_ASSERT(m_Voice);
    connect(m_Voice.get(), &ISpeechVoice::StartStream, this, &ClsSpVoice::m_Voice_StartStream);
    connect(m_Voice.get(), &ISpeechVoice::EndStream, this, &ClsSpVoice::m_Voice_EndStream);
    connect(m_Voice.get(), &ISpeechVoice::Word, this, &ClsSpVoice::m_Voice_Word);
    connect(m_Voice.get(), &ISpeechVoice::errorOccurred, this,
            [this](ErrorReason reason, const QString &message) { fail(reason, message); });
}

ClsSpVoice::~ClsSpVoice()
{
    // The voice goes first: it may still be writing into the file stream.
    m_Voice.reset();
    m_FileStream.reset();
}

void ClsSpVoice::fail(ErrorReason reason, const QString &message)
{
    m_lastError = {reason, message};
    Q_EMIT errorOccurred(m_lastError);
}

bool ClsSpVoice::SaveToWavFile(const QString &strPath, const QString &SpText)
{
    if (!m_FileStream)
        m_FileStream = std::make_shared<SpFileStream>();
    if (!m_FileStream->Open(strPath, SSFMCreateForWrite, false)) {
        fail(m_FileStream->error().reason, m_FileStream->error().message);
        return false;
    }
    m_Voice->SetAudioOutputStream(m_FileStream);
    if (!m_Voice->Speak(SpText, SVSFlagsAsync)) {
        fail(m_Voice->errorReason(), m_Voice->errorString());
        return false;
    }
    m_Voice->WaitUntilDone(-1);
    return m_FileStream->Close();
}

void ClsSpVoice::SpeskText(qint32 m_Status, const QString &strText)
{
    bool ok = true;
    switch (m_Status) {
    case 1:
        ok = m_Voice->Speak(strText, SVSFlagsAsync);
        break;
    case 2:
        ok = m_Voice->Speak(QString(), SVSFPurgeBeforeSpeak);
        break;
    case 3:
        m_Voice->Pause();
        break;
    case 4:
        m_Voice->Resume();
        break;
    default:
        break;
    }
    if (!ok)
        fail(m_Voice->errorReason(), m_Voice->errorString());
}

void ClsSpVoice::SetTextboxCtl(QObject *ctl)
{
    m_TextCtl = ctl;
}

void ClsSpVoice::SetCmdboxCtl(QObject *mCmd1, QObject *mCmd2, QObject *mCmd3)
{
    m_Cmd1 = mCmd1;
    m_Cmd2 = mCmd2;
    m_Cmd3 = mCmd3;
}

void ClsSpVoice::SetLanguageg(qint16 index)
{
    const SpObjectTokens voices = m_Voice->GetVoices(QString(), QString());
    if (index < 0 || index >= voices.Count()) {
        fail(ErrorReason::Configuration,
             tr("There is no voice number %1; %2 voices are installed.")
                 .arg(index)
                 .arg(voices.Count()));
        return;
    }
    m_Voice->SetVoice(voices.Item(index));
}

void ClsSpVoice::SetSpeed(qint16 value)
{
    m_Voice->SetRate(value);
}

qint16 ClsSpVoice::GetSpeed() const
{
    return qint16(m_Voice->Rate());
}

void ClsSpVoice::SetVolume(qint16 value)
{
    m_Voice->SetVolume(value);
}

qint16 ClsSpVoice::GetVolume() const
{
    return qint16(m_Voice->Volume());
}

QString ClsSpVoice::Languageg()
{
    // The audio outputs decide, not the voices: with no output nothing is listed.
    if (m_Voice->GetAudioOutputs(QString(), QString()).Count() < 1)
        return QString();
    QString result;
    for (const SpObjectToken &token : m_Voice->GetVoices(QString(), QString())) {
        m_Token = token;
        result += u'"' + m_Token.GetDescription(0) + u'"' + u';';
    }
    return result;
}

QString ClsSpVoice::AudioOutput()
{
    const SpObjectTokens outputs = m_Voice->GetAudioOutputs(QString(), QString());
    if (outputs.Count() < 1)
        return QString();
    QString result;
    for (const SpObjectToken &token : outputs) {
        m_Token = token;
        result += u'"' + m_Token.GetDescription(0) + u'"' + u';';
    }
    return result;
}

void ClsSpVoice::SetSpeakingState(bool bSpeaking, bool bPaused)
{
    if (m_Cmd1)
        m_Cmd1->setProperty("enabled", true);
    if (m_Cmd2)
        m_Cmd2->setProperty("enabled", bSpeaking);
    if (m_Cmd3) {
        m_Cmd3->setProperty("enabled", bSpeaking);
        m_Cmd3->setProperty("text", bPaused ? QStringLiteral("恢复") : QStringLiteral("暂停"));
    }
}

void ClsSpVoice::m_Voice_StartStream(int StreamNumber, qint64 StreamPosition)
{
    Q_UNUSED(StreamNumber);
    Q_UNUSED(StreamPosition);
    SetSpeakingState(true, false);
}

void ClsSpVoice::m_Voice_EndStream(int StreamNum, qint64 StreamPos)
{
    Q_UNUSED(StreamNum);
    Q_UNUSED(StreamPos);
    SetSpeakingState(false, false);
}

void ClsSpVoice::m_Voice_Word(int StreamNum, qint64 StreamPos, int Pos, int Length)
{
    Q_UNUSED(StreamNum);
    Q_UNUSED(StreamPos);
    HighlightWord(Pos, Length);
}

void ClsSpVoice::HighlightWord(qint32 start, qint32 length)
{
    if (!m_TextCtl)
        return;
    m_TextCtl->setProperty("SelStart", start);
    m_TextCtl->setProperty("SelLength", length);
}
