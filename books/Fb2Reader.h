#pragma once

#include "Book.h"

#include <QByteArray>

namespace books {

// Reads a FictionBook 2 file (the bytes of the file at path): the text of its
// bodies, and its chapters from the titles of its sections. Pictures and the
// description are left out; the book's title comes from the description.
Book readFb2(const QByteArray &bytes, const QString &path);

} // namespace books
