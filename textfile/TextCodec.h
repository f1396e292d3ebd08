#pragma once

#include "TextFileError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Bytes of a text file to text and back.
//
// Reading recognises a UTF-8 or UTF-16 byte-order mark; without one, bytes
// that are strictly valid UTF-8 are UTF-8 and everything else is GB18030,
// which reads files of the Chinese Windows code page 936 (GBK) unchanged;
// but UTF-8 text with a few invalid bytes is UTF-8 all the same, and refused
// with the place of the first one, rather than read as GB18030 garble.
// Writing is always GB18030: byte for byte what code page 936 writes for
// every character it has, and still lossless for every other character,
// those outside the Basic Multilingual Plane included.
//
// The GB18030 conversion itself is ICU's, reached through QStringConverter.
class TextCodec
{
public:
    enum class Encoding { Utf8, Utf8Bom, Utf16LE, Utf16BE, Gb18030 };

    struct Decoded
    {
        QString text;
        Encoding encoding = Encoding::Utf8;
        TextFileError error;
    };

    struct Encoded
    {
        QByteArray bytes;
        TextFileError error;
    };

    // Text with the line ends as they are in the file; a NUL anywhere makes it
    // binary (NotText), bytes that are invalid in the encoding found, Encoding.
    static Decoded decode(QByteArrayView bytes);
    // The encoding decode() reads the bytes in.
    static Encoding detect(QByteArrayView bytes);
    // Reads the bytes in the given encoding, skipping its byte-order mark.
    static Decoded decodeAs(QByteArrayView bytes, Encoding encoding);
    static Encoded encode(QStringView text);

    // True when the platform's Qt was built with the GB18030 converter.
    static bool gb18030Available();
};
