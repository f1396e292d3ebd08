#include "TextFileCommands.h"

#include "BlankText.h"
#include "ChapterNavigator.h"
#include "Dialogs.h"
#include "MainWindow.h"
#include "StandardDialog.h"
#include "TextArea.h"
#include "TextFileWriter.h"
#include "TextImport.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QScopeGuard>

namespace TextFileCommands {

namespace {
// The window takes input while a short import goes on (its progress shows
// only after a while): a second one, or a file dropped meanwhile, is not
// started on top of it.
bool importing = false;
} // namespace

void importFile(MainWindow &window)
{
    if (importing)
        return;
    if (!window.textOpenDialog->showOpen() || window.textOpenDialog->fileName.isEmpty())
        return;
    openFile(window, window.textOpenDialog->fileName);
}

bool openFile(MainWindow &window, const QString &path)
{
    if (importing)
        return false;
    importing = true;
    const auto done = qScopeGuard([] { importing = false; });
    std::optional<TextImport::Imported> imported = TextImport::read(window, path);
    if (!imported)
        return false; // cancelled: the text stays as it was
    if (imported->error.isError()) {
        ui::showMessage(&window, imported->error.message, kProgramTitle);
        return false;
    }
    window.textArea->setDocument(std::move(imported->document));
    if (imported->chapters)
        window.chapters().setChapters(std::move(*imported->chapters));
    window.readButton->setFocus();
    Q_EMIT window.textFileOpened(path, imported->digest);
    return true;
}

void openFromOutside(MainWindow &window, const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    if (paths.size() > 1) {
        ui::showMessage(&window, kOneFileOnly, kProgramTitle);
        return;
    }
    // Opening a folder fails too, but with the system's word for it; the user
    // who dropped one deserves to hear what went wrong.
    if (QFileInfo(paths.first()).isDir()) {
        ui::showMessage(&window, kFolderNotFile.arg(QDir::toNativeSeparators(paths.first())),
                        kProgramTitle);
        return;
    }
    openFile(window, paths.first());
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
