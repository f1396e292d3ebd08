#pragma once

#include <QString>

#include <sys/types.h>

// What a path names when it is not a regular file, as the user is told it:
// "它是一个文件夹，不是文件。" and the like. Import and export take regular
// files only: reading a pipe waits for a writer, a device never ends, and
// writing beside a device means writing into /dev.
QString fileKindDescription(mode_t mode);
