/*
 * Renders the main window's text to a WAV file. Run() rejects blank text, asks for a file name and
 * calls SaveToWavFile(), while the progress window takes the voice's progress signals and passes a
 * cancel request back to it.
 */
#include "WavExportCommand.h"

#include "ClsSpVoice.h"
#include "CommonDialog.h"
#include "Dialogs.h"
#include "Form1.h"
#include "RichTextBox.h"
#include "WavExportProgress.h"

#include <algorithm>

namespace WavExportCommand {

namespace {
const QString kTitle = QStringLiteral("岚竹提示：");
}

bool isBlank(const QString &text)
{
    // Empty text is blank too, as all_of holds for an empty range. A space followed by U+3000 is
    // blank; a space followed by a line end is not.
    return std::all_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c == u' ' || c == u'\u3000'; });
}

void Run(Form1 &form)
{
    // The whole text is rendered as it stands; only the check trims.
    const QString text = form.RTextC->Text();
    if (isBlank(text)) {
        ui::MsgBox(&form, QStringLiteral("文本不能为空，请确认是否输入转换文本！"), kTitle);
        return;
    }

    if (!form.WAVSave->ShowSave() || form.WAVSave->FileName.isEmpty())
        return;
    const QString fileName = form.WAVSave->FileName; // used as given: no extension added

    ClsSpVoice &voice = form.MSpVoice();
    WavExportProgress progress(&form);
    QObject::connect(&voice, &ClsSpVoice::wavProgress, &progress, &WavExportProgress::setProgress);
    QObject::connect(&progress, &WavExportProgress::cancelRequested, &voice,
                     &ClsSpVoice::cancelWavRendering);
    progress.show();
    // A false result stands for failure or cancelling; wavRenderingCancelled() tells them apart
    // below, and a cancelled export ends without a message.
    const bool saved = voice.SaveToWavFile(fileName, text);
    progress.hide();

    if (saved)
        ui::MsgBox(&form, QStringLiteral("文本文件已经转存为WAV成功！"), kTitle);
    else if (!voice.wavRenderingCancelled())
        ui::MsgBox(&form, QStringLiteral("转存WAV文件失败：%1").arg(voice.lastError().message),
                   kTitle);
}

} // namespace WavExportCommand
