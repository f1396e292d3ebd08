#include "AudioExportCommand.h"

#include "AudioExportProgress.h"
#include "AudioFormat.h"
#include "BlankText.h"
#include "Dialogs.h"
#include "ProgramStrings.h"
#include "ReadingController.h"
#include "StatusLine.h"
#include "TextArea.h"

#include <QWidget>

AudioExportCommand::AudioExportCommand(ReadingController &reading, ui::TextArea &text,
                                       StatusLine &statusLine, QWidget &window)
    : QObject(&window)
    , m_reading(reading)
    , m_text(text)
    , m_statusLine(statusLine)
    , m_window(window)
{ }

void AudioExportCommand::run()
{
    // The whole text is rendered as it stands; only the check trims.
    const QString text = m_text.text();
    if (textfile::isBlank(text)) {
        ui::showMessage(&m_window, QStringLiteral("文本不能为空，请确认是否输入转换文本！"),
                        ui::kMessageTitle);
        return;
    }

    const std::optional<ui::AudioFileChoice> choice =
        ui::Dialogs::instance().saveAudioFile(&m_window, m_lastPath);
    if (!choice || choice->path.isEmpty())
        return;
    m_lastPath = choice->path;
    const QString fileName = choice->path; // used as given: no extension added
    const audiofile::AudioFormat chosen = choice->format;
    // The messages name the format written, so that an MP3 is not called a WAV; for a WAV
    // they read as they always did.
    const QString formatName =
        audiofile::audioFormatName(audiofile::audioFormatForFileName(fileName, chosen));

    ReadingController &voice = m_reading;
    AudioExportProgress progress(&m_window, formatName);
    QObject::connect(&voice, &ReadingController::exportProgress, &progress,
                     &AudioExportProgress::setProgress);
    QObject::connect(&progress, &AudioExportProgress::cancelRequested, &voice,
                     &ReadingController::cancelExport);
    progress.show();
    m_statusLine.startExport(formatName);
    bool saved = false;
    {
        // A reading's failure meanwhile is told once the export's wait is over.
        const ui::MessageHold hold;
        saved = voice.exportToFile(fileName, text, chosen);
    }
    m_statusLine.finishExport();
    progress.hide();

    if (saved)
        ui::showMessage(&m_window, QStringLiteral("文本文件已经转存为%1成功！").arg(formatName),
                        ui::kMessageTitle);
    else if (!voice.exportCancelled())
        ui::showMessage(
            &m_window,
            QStringLiteral("转存%1文件失败：%2").arg(formatName, voice.lastError().message),
            ui::kMessageTitle);
}
