#pragma once

#include "TextFileError.h"

#include <QString>
#include <QStringView>

// Writes text to a file in GB18030 (see TextCodec), whole or not at all: the
// bytes go to a temporary file beside the target, which replaces the target
// only once everything is written, so a full disk or a missing permission
// leaves an existing file as it was.
class TextFileWriter
{
public:
    static TextFileError write(const QString &path, QStringView text);
};
