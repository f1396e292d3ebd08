#pragma once

#include "AudioFormat.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace audiofile {

// A chapter inside one file: where it starts, and its heading.
struct ChapterMark
{
    qint64 startMs = 0;
    QString title;
};

// What an audiobook's file says about itself, written with TagLib: title, album (the
// book), track number and total, artist (the voice), genre, a cover picture, and the
// chapters of a file that holds several.
struct AudioTags
{
    QString title;
    QString album;
    QString artist;
    QString genre = QStringLiteral("Audiobook");
    int track = 0; // 0: none
    int trackCount = 0;
    QByteArray cover; // the image file's bytes (JPEG or PNG), empty for none
    QList<ChapterMark> chapters;
    qint64 lengthMs = 0; // the whole file's, where a chapter's end is written

    bool isEmpty() const
    {
        return title.isEmpty() && album.isEmpty() && artist.isEmpty() && track == 0
            && cover.isEmpty() && chapters.isEmpty();
    }
};

// Writes the tags into the finished file at path, in the format's own way: ID3v2 with
// CHAP/CTOC frames for MP3, Vorbis comments with CHAPTERnnn for Ogg Vorbis, Opus and FLAC,
// an ID3v2 tag with the same CHAP/CTOC frames for WAV (FFmpeg-based players read them). False, with
// a message in `error`, when TagLib cannot write it.
bool writeTags(const QString &path, AudioFormat format, const AudioTags &tags, QString *error);

} // namespace audiofile
