#pragma once

#include "Book.h"

#include <QByteArray>

namespace books {

// Reads an EPUB 2 or 3 book held in memory (the bytes of the file at path):
// the text of its spine's documents in reading order, and its chapters from
// its own table of contents, the EPUB 3 navigation document or else the
// EPUB 2 NCX. A book that is damaged, locked by DRM, too large unpacked, or
// holds no text gives an error and no text at all.
Book readEpub(QByteArray bytes, const QString &path);

} // namespace books
