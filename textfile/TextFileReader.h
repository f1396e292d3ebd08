#pragma once

#include "TextFileError.h"

#include <QString>

// Reads a whole text file into the text the import shows: decoded (see
// TextCodec) and with every line followed by CR LF (see LineSplitter). On
// failure the text is empty and the error says, with the file's name, what
// failed.
class TextFileReader
{
public:
    // The largest file read: the text area holds a few novels at most, and
    // offsets into its text must stay within an int.
    static constexpr qint64 kMaxBytes = 64 * 1024 * 1024;

    struct Result
    {
        QString text;
        TextFileError error;
    };

    static Result read(const QString &path);
    // The same for bytes already read from the file at path.
    static Result decode(QByteArray &&bytes, const QString &path);
};
