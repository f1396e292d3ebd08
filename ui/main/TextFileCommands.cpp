#include "TextFileCommands.h"

#include "BlankText.h"
#include "Dialogs.h"
#include "MainWindow.h"
#include "StandardDialog.h"
#include "TextArea.h"
#include "TextFileReader.h"
#include "TextFileWriter.h"

#include <QPushButton>

namespace TextFileCommands {

void importFile(MainWindow &window)
{
    if (!window.textOpenDialog->showOpen() || window.textOpenDialog->fileName.isEmpty())
        return;
    const TextFileReader::Result read = TextFileReader::read(window.textOpenDialog->fileName);
    if (read.error.isError()) {
        ui::showMessage(&window, read.error.message, kProgramTitle);
        return;
    }
    window.textArea->setText(read.text);
    window.readButton->setFocus();
}

void exportFile(MainWindow &window)
{
    const QString text = window.textArea->text();
    if (textfile::isBlank(text)) {
        ui::showMessage(&window, kNothingToExport, kNothingToExportTitle);
        return;
    }
    if (!window.textSaveDialog->showSave() || window.textSaveDialog->fileName.isEmpty())
        return;
    if (const TextFileError error = TextFileWriter::write(window.textSaveDialog->fileName, text);
        error.isError()) {
        ui::showMessage(&window, error.message, kProgramTitle);
        return;
    }
    ui::showMessage(&window, kSaved, kProgramTitle);
}

} // namespace TextFileCommands
