#include "TextFileCommands.h"

#include "Dialogs.h"
#include "MainWindow.h"
#include "StandardDialog.h"
#include "TextArea.h"
#include "TextFileReader.h"
#include "TextFileWriter.h"

#include <QPushButton>

#include <algorithm>

namespace TextFileCommands {

bool isBlank(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == u' '; });
}

void Import(MainWindow &form)
{
    if (!form.textOpenDialog->showOpen() || form.textOpenDialog->fileName.isEmpty())
        return;
    const TextFileReader::Result read = TextFileReader::read(form.textOpenDialog->fileName);
    if (read.error.isError()) {
        ui::showMessage(&form, read.error.message, kProgramTitle);
        return;
    }
    form.textArea->setText(read.text);
    form.readButton->setFocus();
}

void Export(MainWindow &form)
{
    const QString text = form.textArea->text();
    if (isBlank(text)) {
        ui::showMessage(&form, kNothingToExport, kNothingToExportTitle);
        return;
    }
    if (!form.textSaveDialog->showSave() || form.textSaveDialog->fileName.isEmpty())
        return;
    if (const TextFileError error = TextFileWriter::write(form.textSaveDialog->fileName, text);
        error.isError()) {
        ui::showMessage(&form, error.message, kProgramTitle);
        return;
    }
    ui::showMessage(&form, kSaved, kProgramTitle);
}

} // namespace TextFileCommands
