#pragma once

#include <QObject>
#include <QString>

class ChapterNavigator;
class StatusLine;

// Tells the status line the chapter being read, as the reading crosses into
// the next one or jumps. The spoken word moves with every word: the chapter
// is looked up by a binary search over the chapters' starts, and the line is
// told only when it changes.
class ReadingChapter : public QObject
{
    Q_OBJECT

public:
    ReadingChapter(ChapterNavigator &chapters, StatusLine &statusLine, QObject *parent = nullptr);

public Q_SLOTS:
    // A reading starts at the offset into the text area's text. Its chapter
    // is told at once where the chapters are known, else with the first word
    // heard: finding them takes a pass over the text, which must not delay
    // the first sound.
    void startReading(int offset);
    // The word at the offset is heard now.
    void wordSpoken(int offset);

private:
    void show(int offset);
    void tell(const QString &heading);

    ChapterNavigator &m_chapters;
    StatusLine &m_statusLine;
    QString m_heading; // the heading last told
    bool m_told = false;
};
