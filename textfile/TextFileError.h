#pragma once

#include <QString>

// Why reading or writing a text file failed, with the message the user sees.
enum class TextFileErrorReason {
    None,
    Open, // the file cannot be opened (missing, no permission)
    NotAFile, // a folder, a pipe, a device or a socket, not a regular file
    Read, // reading stopped part way
    NotText, // binary data: NUL bytes or characters
    TooLarge, // beyond the largest text the window holds
    Encoding, // bytes that are valid in none of the encodings read, or characters none can write
    Write, // the file cannot be created, written or put in place
    Damaged, // an e-book whose archive or markup is broken, or that holds no text
    Protected, // an e-book locked by DRM: its text is encrypted
};

struct TextFileError
{
    TextFileErrorReason reason = TextFileErrorReason::None;
    QString message;

    bool isError() const { return reason != TextFileErrorReason::None; }
};
