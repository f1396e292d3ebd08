#include "AudioExportCommand.h"

#include "AudioExportProgress.h"
#include "Dialogs.h"
#include "MainWindow.h"
#include "ReadingController.h"
#include "StandardDialog.h"
#include "TextArea.h"

#include <algorithm>

namespace AudioExportCommand {

namespace {
const QString kTitle = QStringLiteral("岚竹提示：");
}

bool isBlank(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c == u' ' || c == u'\u3000'; });
}

void Run(MainWindow &form)
{
    // The whole text is rendered as it stands; only the check trims.
    const QString text = form.textArea->text();
    if (isBlank(text)) {
        ui::showMessage(&form, QStringLiteral("文本不能为空，请确认是否输入转换文本！"), kTitle);
        return;
    }

    if (!form.audioSaveDialog->showSave() || form.audioSaveDialog->fileName.isEmpty())
        return;
    const QString fileName = form.audioSaveDialog->fileName; // used as given: no extension added

    ReadingController &voice = form.reading();
    AudioExportProgress progress(&form);
    QObject::connect(&voice, &ReadingController::exportProgress, &progress,
                     &AudioExportProgress::setProgress);
    QObject::connect(&progress, &AudioExportProgress::cancelRequested, &voice,
                     &ReadingController::cancelExport);
    progress.show();
    const bool saved = voice.exportToFile(fileName, text);
    progress.hide();

    if (saved)
        ui::showMessage(&form, QStringLiteral("文本文件已经转存为WAV成功！"), kTitle);
    else if (!voice.exportCancelled())
        ui::showMessage(&form, QStringLiteral("转存WAV文件失败：%1").arg(voice.lastError().message),
                        kTitle);
}

} // namespace AudioExportCommand
