#pragma once

#include "BookReader.h"

#include <functional>
#include <optional>

class QWidget;

namespace ui {
class TextArea;
}

// Reads a file for the text import on a thread of its own and puts its text
// into the text area in steps (see ui::TextArea::beginReplacing), so that the
// window keeps painting while a whole novel is read, decoded and taken in. An
// import that takes longer than progressDelayMs() shows an ImportProgress
// over the window, whose Cancel ends the wait at once (the reading finishes
// unseen) and leaves the text area's text as it was.
namespace TextImport {

using Reader = std::function<books::Book(const QString &path)>;

struct Imported
{
    // The text as read, digested (ReadingPlaces::digest): the window's thread
    // would take a second to get a novel's text back out of the document.
    QByteArray digest;
    // A book's own table of contents; nullopt for a file that has none.
    std::optional<QList<chapters::Chapter>> chapters;
    TextFileError error;
};

// Puts the file's text (a text file's, or a book's: see books::read) in place
// of the text area's; or says why it could not be read, and leaves the text
// as it was. nullopt when the user cancelled.
std::optional<Imported> read(QWidget &window, ui::TextArea &text, const QString &path,
                             const Reader &reader = books::read);

// How long an import goes on before its progress is shown: 1 s.
int progressDelayMs();
void setProgressDelayMs(int ms);

} // namespace TextImport
