#pragma once

#include "Book.h"

#include <QByteArrayView>
#include <QStringList>

namespace books {

enum class Format { Text, Epub, Html, Fb2 };

// The format the file is read in: by its name's extension, else, for a name
// that does not say .txt, by its first bytes (an EPUB's zip header naming its
// type, an XML FictionBook, an HTML page).
Format formatOf(const QString &path, QByteArrayView head);

// Reads a text file, an EPUB, an HTML page or an FB2 book for the text area,
// under the rules of a text file's import: a regular file only, no larger than
// TextFileReader::kMaxBytes. On failure the text is empty and the error says,
// with the file's name, what failed.
Book read(const QString &path);

// The name patterns of the files read, each format's ("*.epub"), Text first.
QStringList patterns(Format format);

} // namespace books
