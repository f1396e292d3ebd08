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

namespace AudioExportCommand {

namespace { }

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

    ReadingController &voice = window.reading();
    AudioExportProgress progress(&window);
    QObject::connect(&voice, &ReadingController::exportProgress, &progress,
                     &AudioExportProgress::setProgress);
    QObject::connect(&progress, &AudioExportProgress::cancelRequested, &voice,
                     &ReadingController::cancelExport);
    progress.show();
    window.statusLine->startExport();
    const bool saved = voice.exportToFile(fileName, text);
    window.statusLine->finishExport();
    progress.hide();

    if (saved)
        ui::showMessage(&window, QStringLiteral("文本文件已经转存为WAV成功！"), ui::kMessageTitle);
    else if (!voice.exportCancelled())
        ui::showMessage(&window,
                        QStringLiteral("转存WAV文件失败：%1").arg(voice.lastError().message),
                        ui::kMessageTitle);
}

} // namespace AudioExportCommand
