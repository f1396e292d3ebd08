#include "AudioExportCommand.h"

#include "AudioExportProgress.h"
#include "AudioFormat.h"
#include "AudiobookExport.h"
#include "BlankText.h"
#include "ChapterScanner.h"
#include "Dialogs.h"
#include "ExportEstimate.h"
#include "ProgramStrings.h"
#include "ReadingController.h"
#include "StatusLine.h"
#include "TextArea.h"

#include <QDir>
#include <QFileInfo>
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

    // Before a long export, what it will come to; and the audiobook's options.
    const audiofile::AudioFormat format = audiofile::audioFormatForFileName(fileName, chosen);
    const ExportEstimate estimate = estimateExport(text, m_reading.rate(), format);
    const int chapterCount = int(chapters::scan(text).size());
    const std::optional<ui::AudiobookChoice> options = ui::Dialogs::instance().audiobookOptions(
        &m_window, {estimate.seconds, estimate.bytes, formatName, chapterCount});
    if (!options)
        return;

    AudiobookExport audiobook(m_reading);
    AudiobookExport::Options settings;
    settings.format = format;
    settings.filePerChapter = options->filePerChapter;
    settings.coverImage = options->coverImage;
    // One file a chapter goes into a folder named after the file chosen.
    const QFileInfo chosenFile(fileName);
    const QString output = options->filePerChapter
        ? chosenFile.dir().filePath(chosenFile.completeBaseName())
        : fileName;

    AudioExportProgress progress(&m_window, formatName);
    // The whole book's progress, across its files, in the dialog and on the status line.
    QObject::connect(&audiobook, &AudiobookExport::progress, &progress,
                     [this, &progress](qint64 done, qint64 total) {
                         progress.setProgress(int(done), int(total));
                         m_statusLine.exportProgress(int(done), int(total));
                     });
    QObject::connect(&progress, &AudioExportProgress::cancelRequested, &audiobook,
                     &AudiobookExport::cancel);
    progress.show();
    m_statusLine.startExport(formatName);
    bool saved = false;
    {
        // A reading's failure meanwhile is told once the export's wait is over.
        const ui::MessageHold hold;
        saved = audiobook.run(text, output, settings);
    }
    m_statusLine.finishExport();
    progress.hide();

    if (saved)
        ui::showMessage(&m_window, QStringLiteral("文本文件已经转存为%1成功！").arg(formatName),
                        ui::kMessageTitle);
    else if (!audiobook.cancelled())
        ui::showMessage(
            &m_window,
            QStringLiteral("转存%1文件失败：%2").arg(formatName, audiobook.error().message),
            ui::kMessageTitle);
}
