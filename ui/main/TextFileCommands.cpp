/*
 * Moves text between files and the text area, telling the user of failures in message boxes.
 * importFile() and openFromOutside() both end in openFile(), which runs TextImport::read() under
 * the m_importing flag and then emits its signals. exportFile() goes the other way, through
 * TextFileWriter, and does not look at that flag.
 */
#include "TextFileCommands.h"

#include "BlankText.h"
#include "Dialogs.h"
#include "TextArea.h"
#include "TextFileWriter.h"
#include "TextImport.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QWidget>

TextFileCommands::TextFileCommands(ui::TextArea &text, QWidget &window)
    : QObject(&window)
    , m_text(text)
    , m_window(window)
{ }

void TextFileCommands::importFile()
{
    if (m_importing)
        return;
    const std::optional<QString> path =
        ui::Dialogs::instance().openTextFile(&m_window, m_lastOpened);
    if (!path || path->isEmpty())
        return;
    m_lastOpened = *path;
    openFile(*path);
}

bool TextFileCommands::openFile(const QString &path)
{
    if (m_importing)
        return false;
    m_importing = true;
    // Clears the flag on every way out: loaded, cancelled or failed. Without it one failed import
    // would block all later ones.
    const auto done = qScopeGuard([this] { m_importing = false; });
    std::optional<TextImport::Imported> imported = TextImport::read(m_window, m_text, path);
    if (!imported)
        return false; // cancelled: the text stays as it was
    if (imported->error.isError()) {
        ui::showMessage(&m_window, imported->error.message, programTitle());
        return false;
    }
    // The text area already holds the new text here, so receivers can apply the chapters' offsets
    // to it.
    if (imported->chapters)
        Q_EMIT tableOfContentsRead(*imported->chapters);
    Q_EMIT opened(path, imported->digest);
    return true;
}

void TextFileCommands::openFromOutside(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    if (paths.size() > 1) {
        ui::showMessage(&m_window, oneFileOnly(), programTitle());
        return;
    }
    // Opening a folder fails too, but with the system's word for it; the user
    // who dropped one deserves to hear what went wrong.
    if (QFileInfo(paths.first()).isDir()) {
        ui::showMessage(&m_window, folderNotFile().arg(QDir::toNativeSeparators(paths.first())),
                        programTitle());
        return;
    }
    openFile(paths.first());
}

void TextFileCommands::exportFile()
{
    // Taken before the dialog opens, so the blank check and the write work on the same text.
    const QString text = m_text.text();
    if (textfile::isBlank(text)) {
        ui::showMessage(&m_window, nothingToExport(), nothingToExportTitle());
        return;
    }
    const std::optional<QString> path =
        ui::Dialogs::instance().saveTextFile(&m_window, m_lastSaved);
    if (!path || path->isEmpty())
        return;
    // Remembered before writing, so after a failed save the next dialog still starts from this
    // choice.
    m_lastSaved = *path;
    if (const TextFileError error = TextFileWriter::write(*path, text); error.isError()) {
        ui::showMessage(&m_window, error.message, programTitle());
        return;
    }
    ui::showMessage(&m_window, saved(), programTitle());
}
