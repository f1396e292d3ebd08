#include "TextFileCommands.h"

#include "BlankText.h"
#include "Dialogs.h"
#include "MainWindow.h"
#include "StandardDialog.h"
#include "TextArea.h"
#include "TextFileReader.h"
#include "TextFileWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>

namespace TextFileCommands {

void importFile(MainWindow &window)
{
    if (!window.textOpenDialog->showOpen() || window.textOpenDialog->fileName.isEmpty())
        return;
    openFile(window, window.textOpenDialog->fileName);
}

bool openFile(MainWindow &window, const QString &path)
{
    const TextFileReader::Result read = TextFileReader::read(path);
    if (read.error.isError()) {
        ui::showMessage(&window, read.error.message, kProgramTitle);
        return false;
    }
    window.textArea->setText(read.text);
    window.readButton->setFocus();
    Q_EMIT window.textFileOpened(path, read.text);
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
