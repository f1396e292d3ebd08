#pragma once

#include "TextFileReader.h"

namespace books {

// The largest book file read, as for a text file.
inline constexpr qint64 kMaxFileBytes = TextFileReader::kMaxBytes;
// What one file inside an archive may unpack to, and all of them together:
// a novel's chapters are a few megabytes, a zip bomb is gigabytes.
inline constexpr qint64 kMaxEntryBytes = 64 * 1024 * 1024;
inline constexpr qint64 kMaxUnpackedBytes = 256 * 1024 * 1024;
// The longest text taken from a book, in UTF-16 units: as long as the longest
// text file gives, so that offsets into it stay within an int.
inline constexpr qsizetype kMaxTextLength = TextFileReader::kMaxBytes;

} // namespace books
