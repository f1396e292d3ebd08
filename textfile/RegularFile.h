#pragma once

#include "TextFileError.h"

#include <QByteArray>
#include <QString>

// The bytes of a regular file, read whole for an import. Only a regular file
// is read: a pipe would wait for a writer, a device never ends. The file is
// opened without waiting and checked on its descriptor, so nothing can be put
// in its place between the check and the reading; its size is bounded before
// a byte is read and again while reading, for a file that grows meanwhile.
struct RegularFile
{
    QByteArray bytes;
    TextFileError error; // with the file's name, as the user is told it

    static RegularFile read(const QString &path, qint64 maxBytes);
};

// The message of a failed import: what failed, the file, and why.
QString importFailure(const QString &what, const QString &path, const QString &detail);
