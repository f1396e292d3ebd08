#pragma once

#include "ChapterScanner.h"

#include <QList>
#include <QString>

namespace cli {

// One file of a book exported chapter by chapter.
struct Track
{
    int number = 0; // 0 for the text before the first chapter
    QString title;
    QString text;
    QString fileName; // "001 第一章 风起.mp3"
};

// The book's text cut at its chapters, one track each, numbered from 1. The
// text before the first chapter is track 0 when it holds more than white
// space; a chapter without text of its own (two entries of a table of
// contents at one place) makes no track. A text without chapters is one
// track, named after the book. Titles are made fit for a file name on any
// disk: no slashes, no characters FAT refuses, no control characters, at
// most kMaxTitleLength characters.
QList<Track> chapterTracks(const QString &text, const QList<chapters::Chapter> &chapters,
                           const QString &bookTitle, const QString &extension);

inline constexpr int kMaxTitleLength = 80;

} // namespace cli
