#include "TextFileCommands.h"

#include "CommonDialog.h"
#include "Dialogs.h"
#include "Form1.h"
#include "RichTextBox.h"
#include "TextFileReader.h"
#include "TextFileWriter.h"

#include <QPushButton>

#include <algorithm>

namespace TextFileCommands {

bool isBlank(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == u' '; });
}

void Import(Form1 &form)
{
    if (!form.CDOpen->ShowOpen() || form.CDOpen->FileName.isEmpty())
        return;
    const TextFileReader::Result read = TextFileReader::read(form.CDOpen->FileName);
    if (read.error.isError()) {
        ui::MsgBox(&form, read.error.message, kProgramTitle);
        return;
    }
    form.RTextC->SetText(read.text);
    form.Command1->setFocus();
}

void Export(Form1 &form)
{
    const QString text = form.RTextC->Text();
    if (isBlank(text)) {
        ui::MsgBox(&form, kNothingToExport, kNothingToExportTitle);
        return;
    }
    if (!form.CDSave->ShowSave() || form.CDSave->FileName.isEmpty())
        return;
    if (const TextFileError error = TextFileWriter::write(form.CDSave->FileName, text);
        error.isError()) {
        ui::MsgBox(&form, error.message, kProgramTitle);
        return;
    }
    ui::MsgBox(&form, kSaved, kProgramTitle);
}

} // namespace TextFileCommands
