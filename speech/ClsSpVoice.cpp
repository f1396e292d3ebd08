#include "ClsSpVoice.h"

#include "SpeechPlatform.h"

#include <QCoreApplication>
#include <QScopeGuard>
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
    m_lastError = {};
    m_wavCancelled = false;
    if (m_WavVoice) {
        m_lastError = {ErrorReason::Input, tr("另一个WAV文件正在转存，请等它完成。")};
        return false;
    }
    if (!m_FileStream)
        m_FileStream = std::make_shared<SpFileStream>();
    // Whatever ends the rendering, its voice goes and nothing half-written stays.
    const auto cleanUp = qScopeGuard([this] {
        if (m_WavVoice && m_WavVoice->AudioOutputStream())
            m_WavVoice->SetAudioOutputStream(nullptr);
        m_WavVoice.reset();
        m_FileStream->Discard();
    });
    return renderWav(strPath, SpText);
}

namespace {
constexpr int kWavWaitSliceMs = 50;
}

bool ClsSpVoice::renderWav(const QString &strPath, const QString &SpText)
{
    const auto failWith = [this](const SpeechError &error) {
        m_lastError = error;
        return false;
    };
    if (!m_FileStream->Open(strPath, SSFMCreateForWrite, false))
        return failWith(m_FileStream->error());

    m_WavVoice = SpeechPlatform::instance().createVoice();
    if (!m_Voice->Voice().isNull())
        m_WavVoice->SetVoice(m_Voice->Voice());
    m_WavVoice->SetRate(m_Voice->Rate());
    m_WavVoice->SetVolume(m_Voice->Volume());
    const int total = int(SpText.size());
    connect(m_WavVoice.get(), &ISpeechVoice::Word, this,
            [this, total](int, qint64, int position, int length) {
                Q_EMIT wavProgress(qBound(0, position + length, total), total);
            });
    SpeechError renderError;
    connect(m_WavVoice.get(), &ISpeechVoice::errorOccurred, this,
            [this, &renderError](ErrorReason reason, const QString &message) {
                if (!renderError.isError())
                    renderError = {reason, message};
                // The rest of the text would go nowhere.
                m_WavVoice->Speak(QString(), SVSFPurgeBeforeSpeak);
            });
    // renderError lives in this frame only; the voice outlives it briefly.
    const auto disconnectVoice =
        qScopeGuard([this] { QObject::disconnect(m_WavVoice.get(), nullptr, this, nullptr); });

    m_WavVoice->SetAudioOutputStream(m_FileStream);
    if (!m_WavVoice->Speak(SpText, SVSFlagsAsync))
        return failWith({m_WavVoice->errorReason(), m_WavVoice->errorString()});
    // Waits in slices, letting user input through in between: the progress
    // dialog's Cancel must work, whatever input the voice's own wait admits.
    // (The caller's window-modal dialog keeps input from the main window.)
    while (!m_WavVoice->WaitUntilDone(kWavWaitSliceMs))
        QCoreApplication::processEvents(QEventLoop::AllEvents, kWavWaitSliceMs);
    m_WavVoice->SetAudioOutputStream(nullptr);

    if (m_wavCancelled)
        return false;
    if (renderError.isError())
        return failWith(renderError);
    if (m_FileStream->error().isError()) // a write that failed without an event
        return failWith(m_FileStream->error());
    if (!m_FileStream->Close())
        return failWith(m_FileStream->error());
    Q_EMIT wavProgress(total, total);
    return true;
}

void ClsSpVoice::cancelWavRendering()
{
    if (!m_WavVoice)
        return;
    m_wavCancelled = true;
    m_WavVoice->Speak(QString(), SVSFPurgeBeforeSpeak);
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
             tr("没有第%1号语音：本机装有%2种语音。")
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

// The word goes to the control's "SelStart" and "SelLength" properties with
// the engine's offsets unchanged: the text area counts in the units of the
// text it handed to the voice. Before a text control is bound, or once it is
// gone, there is nothing to select.
void ClsSpVoice::HighlightWord(qint32 start, qint32 length)
{
    if (!m_TextCtl)
        return;
    m_TextCtl->setProperty("SelStart", start);
    m_TextCtl->setProperty("SelLength", length);
}
