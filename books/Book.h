#pragma once

#include "ChapterScanner.h"
#include "RegularFile.h"
#include "TextFileError.h"

#include <QList>
#include <QString>

#include <optional>

namespace books {

// A file read for the text area: its text, as a text file's import gives it
// (every line followed by CR LF), and, for a book that has one, its own table
// of contents. On failure the text is empty and the error says why.
struct Book
{
    QString text;
    // The book's title from its metadata; empty when it names none.
    QString title;
    // The chapters from the book's table of contents, offsets into text, in
    // order; nullopt when the file has none, and its headings are to be found
    // in the text as a text file's are.
    std::optional<QList<chapters::Chapter>> chapters;
    TextFileError error;

    // A book not read: what failed, the file, and why, as the user is told it.
    static Book failed(TextFileErrorReason reason, const QString &what, const QString &path,
                       const QString &detail)
    {
        return {QString(), QString(), std::nullopt, {reason, importFailure(what, path, detail)}};
    }
};

} // namespace books
