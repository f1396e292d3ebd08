#include "TextFileCommands.h"

#include "BlankText.h"
#include "Dialogs.h"
#include "MainWindow.h"
#include "StandardDialog.h"
#include "TextArea.h"
#include "TextFileWriter.h"
#include "TextImport.h"

#include <QPushButton>
#include <QScopeGuard>

namespace TextFileCommands {

void importFile(MainWindow &window)
{
    // The window takes input while a short import goes on (its progress shows
    // only after a while): a second one is not started meanwhile.
    static bool importing = false;
    if (importing)
        return;
    if (!window.textOpenDialog->showOpen() || window.textOpenDialog->fileName.isEmpty())
        return;
    importing = true;
    const auto done = qScopeGuard([] { importing = false; });
    std::optional<TextImport::Imported> imported =
        TextImport::read(window, window.textOpenDialog->fileName);
    if (!imported)
        return; // cancelled: the text stays as it was
    if (imported->error.isError()) {
        ui::showMessage(&window, imported->error.message, kProgramTitle);
        return;
    }
    window.textArea->setDocument(std::move(imported->document));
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
