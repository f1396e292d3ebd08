#pragma once

#include "BookReader.h"

#include <QTextDocument>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

// Reads a file for the text import on a thread of its own, so that the window
// keeps painting while a whole novel is read, decoded and made into the text
// area's document (see ui::TextArea::makeDocument). An import that
// takes longer than progressDelayMs() shows an ImportProgress over the window,
// whose Cancel ends the wait at once (the reading finishes unseen).
namespace TextImport {

using Reader = std::function<books::Book(const QString &path)>;

struct Imported
{
    std::unique_ptr<QTextDocument> document; // on the caller's thread; none on error
    // The text as read, digested (ReadingPlaces::digest): the window's thread
    // would take a second to get a novel's text back out of the document.
    QByteArray digest;
    // A book's own table of contents; nullopt for a file that has none.
    std::optional<QList<chapters::Chapter>> chapters;
    TextFileError error;
};

// The file's text (a text file's, or a book's: see books::read) or why it
// could not be read; nullopt when the user cancelled.
std::optional<Imported> read(QWidget &window, const QString &path,
                             const Reader &reader = books::read);

// How long an import goes on before its progress is shown: 1 s.
int progressDelayMs();
void setProgressDelayMs(int ms);

} // namespace TextImport
