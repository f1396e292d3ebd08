#pragma once

#include "ISpeechVoice.h"
#include "SpFileStream.h"

#include <QObject>
#include <QPointer>

#include <memory>

// The one place through which the main window makes the reader speak: turns
// numbered commands into speak, stop, pause and resume, exposes rate, volume
// and voice, shows the speaking state on three bound buttons, selects each
// spoken word in a bound text control and renders text into WAV files.
//
// Bound controls are held as generic objects and driven through their Qt
// properties ("enabled", "text", "SelStart", "SelLength"), so this layer needs
// no widgets; a control that is destroyed is simply no longer driven.
class ClsSpVoice : public QObject
{
    Q_OBJECT

public:
    explicit ClsSpVoice(QObject *parent = nullptr);
    ~ClsSpVoice() override;

    // Renders SpText into the WAV file strPath; true when the file is complete.
    // Returns when the rendering is done; the caller's event loop runs meanwhile
    // (so a progress dialog paints and its Cancel works). A failed or cancelled
    // rendering leaves no file behind and an older file at strPath untouched.
    // Failures are reported by the result and lastError(), not errorOccurred:
    // the caller tells the user.
    bool SaveToWavFile(const QString &strPath, const QString &SpText);
    // 1 speak strText (asynchronously), 2 stop, 3 pause, 4 resume; other codes do nothing.
    void SpeskText(qint32 m_Status, const QString &strText);
    void SetTextboxCtl(QObject *ctl);
    void SetCmdboxCtl(QObject *mCmd1, QObject *mCmd2, QObject *mCmd3);
    // Picks the installed voice at the zero-based index.
    void SetLanguageg(qint16 index);
    void SetSpeed(qint16 value);
    qint16 GetSpeed() const;
    void SetVolume(qint16 value);
    qint16 GetVolume() const;
    // "\"A\";\"B\";" for voices A and B; empty when there is no audio output.
    QString Languageg();
    QString AudioOutput();
    void SetSpeakingState(bool bSpeaking, bool bPaused);

    // The last failure of a command, or ErrorReason::None.
    speech::SpeechError lastError() const { return m_lastError; }

    // Whether SaveToWavFile is rendering now.
    bool isRenderingWav() const { return m_WavVoice != nullptr; }
    // Whether the last SaveToWavFile ended by cancelWavRendering().
    bool wavRenderingCancelled() const { return m_wavCancelled; }

public Q_SLOTS:
    // Stops the rendering under way; SaveToWavFile then returns false.
    void cancelWavRendering();

Q_SIGNALS:
    // A command failed; the main window tells the user.
    void errorOccurred(const speech::SpeechError &error);
    // During SaveToWavFile: `done` of the text's `total` UTF-16 units are rendered.
    void wavProgress(int done, int total);

private Q_SLOTS:
    void m_Voice_Word(int StreamNum, qint64 StreamPos, int Pos, int Length);
    void m_Voice_EndStream(int StreamNum, qint64 StreamPos);
    void m_Voice_StartStream(int StreamNumber, qint64 StreamPosition);

private:
    void HighlightWord(qint32 start, qint32 length);
    void fail(speech::ErrorReason reason, const QString &message);
    bool renderWav(const QString &strPath, const QString &SpText);

    std::unique_ptr<speech::ISpeechVoice> m_Voice;
    std::shared_ptr<speech::SpFileStream> m_FileStream;
    speech::SpObjectToken m_Token;
    QPointer<QObject> m_TextCtl;
    QPointer<QObject> m_Cmd1;
    QPointer<QObject> m_Cmd2;
    QPointer<QObject> m_Cmd3;
    speech::SpeechError m_lastError;
    // The voice of the rendering under way. The export speaks with a voice of
    // its own, set like m_Voice: the file holds exactly its text even while a
    // reading goes on, and neither waits for nor interrupts the other.
    std::unique_ptr<speech::ISpeechVoice> m_WavVoice;
    bool m_wavCancelled = false;
};
