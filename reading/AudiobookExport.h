#pragma once

#include "AudioFormat.h"
#include "ChapterScanner.h"
#include "SpeechTypes.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class ReadingController;

// Turns a text into an audiobook: one file with the chapters as marks, or one file a
// chapter in a folder ("001 第一章 风起.mp3", and "000 …" for the text before the first
// heading when it is not blank), tagged with title, album, track number and total, artist
// (the voice), genre Audiobook and a cover. It renders through the ReadingController's
// export (its voice, rate and volume) and knows no widgets: a window and the command line
// drive it alike, the latter under a QCoreApplication.
class AudiobookExport : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        // The format when the output's extension names none, and always for a folder.
        audiofile::AudioFormat format = audiofile::AudioFormat::Mp3;
        bool filePerChapter = false; // the output is a folder (made if missing)
        QString album; // the book's title; empty: the output's name without its extension
        QString coverImage; // a JPEG or PNG file; empty for none
        // The book's own chapters (an EPUB's table of contents); otherwise the headings
        // chapters::scan finds.
        std::optional<QList<chapters::Chapter>> chapters;
    };

    // One file of the export: its text's range and what it is called.
    struct Track
    {
        int number = 0; // 0 for the text before the first heading
        int start = 0;
        int end = 0;
        QString title;
        QString fileName; // full path
    };

    explicit AudiobookExport(ReadingController &reading, QObject *parent = nullptr);

    // The files run() would write for this text, in order (a single file: one track).
    static QList<Track> plan(const QString &text, const QString &output, const Options &options);
    // "001 第一章 风起.mp3": the track's number and its heading, made safe for a file name.
    static QString trackFileName(int number, const QString &title, audiofile::AudioFormat format);

    // Renders and writes every file; returns when done (the event loop runs meanwhile).
    // True when every file is complete. On failure or cancel() the file being written is
    // left out, files that were there before keep their contents, and error() tells why;
    // the tracks finished before stay (each is complete).
    bool run(const QString &text, const QString &output, const Options &options);
    void cancel();
    bool cancelled() const { return m_cancelled; }
    speech::SpeechError error() const { return m_error; }
    // The files run() completed, in order.
    QStringList writtenFiles() const { return m_written; }

Q_SIGNALS:
    // `done` of `total` UTF-16 units of the whole text are rendered; track `index` (0-based)
    // of `count`, titled `title`, is being written.
    void progress(qint64 done, qint64 total, int index, int count, const QString &title);

private:
    ReadingController &m_reading;
    speech::SpeechError m_error;
    QStringList m_written;
    bool m_cancelled = false;
};
