#include "AudioExportCommand.h"

#include "AudioExportProgress.h"
#include "BlankText.h"
#include "Dialogs.h"
#include "MainWindow.h"
#include "ProgramStrings.h"
#include "ReadingController.h"
#include "StandardDialog.h"
#include "StatusLine.h"
#include "TextArea.h"

#include <QStringList>

namespace AudioExportCommand {

QString fileFilter()
{
    QStringList pairs;
    for (audiofile::AudioFormat format : audiofile::writableAudioFormats()) {
        const QString pattern = u"*."_qs + audiofile::audioFormatExtension(format);
        // WAV keeps the dialog's first entry as it always was.
        const QString label = format == audiofile::AudioFormat::Wav
            ? QStringLiteral("音频文件")
            : audiofile::audioFormatName(format) + QStringLiteral("音频文件");
        pairs << label + u'(' + pattern + u')' << pattern;
    }
    pairs << QStringLiteral("所有文件(*.*)") << QStringLiteral("*.*");
    return pairs.join(u'|');
}

audiofile::AudioFormat formatOfFilter(int filterIndex)
{
    return audiofile::writableAudioFormats().value(filterIndex - 1, audiofile::AudioFormat::Wav);
}

void run(MainWindow &window)
{
    // The whole text is rendered as it stands; only the check trims.
    const QString text = window.textArea->text();
    if (textfile::isBlank(text)) {
        ui::showMessage(&window, QStringLiteral("文本不能为空，请确认是否输入转换文本！"),
                        ui::kMessageTitle);
        return;
    }

    if (!window.audioSaveDialog->showSave() || window.audioSaveDialog->fileName.isEmpty())
        return;
    const QString fileName = window.audioSaveDialog->fileName; // used as given: no extension added
    const audiofile::AudioFormat chosen = formatOfFilter(window.audioSaveDialog->filterIndex);
    // The messages name the format written, so that an MP3 is not called a WAV; for a WAV
    // they read as they always did.
    const QString formatName =
        audiofile::audioFormatName(audiofile::audioFormatForFileName(fileName, chosen));

    ReadingController &voice = window.reading();
    AudioExportProgress progress(&window, formatName);
    QObject::connect(&voice, &ReadingController::exportProgress, &progress,
                     &AudioExportProgress::setProgress);
    QObject::connect(&progress, &AudioExportProgress::cancelRequested, &voice,
                     &ReadingController::cancelExport);
    progress.show();
    window.statusLine->startExport(formatName);
    const bool saved = voice.exportToFile(fileName, text, chosen);
    window.statusLine->finishExport();
    progress.hide();

    if (voice.exportCancelled())
        return;
    const QString message = saved
        ? QStringLiteral("文本文件已经转存为%1成功！").arg(formatName)
        : QStringLiteral("转存%1文件失败：%2").arg(formatName, voice.lastError().message);
    // Told to the desktop before the message box waits for its OK.
    Q_EMIT window.audioExportFinished(fileName, saved, message);
    ui::showMessage(&window, message, ui::kMessageTitle);
}

} // namespace AudioExportCommand
