/*
 * Looks up the chapter at an offset and passes its heading to the status line through one filter
 * for repeats.
 */
#include "ReadingChapter.h"

#include "ChapterNavigator.h"
#include "StatusLine.h"

ReadingChapter::ReadingChapter(ChapterNavigator &chapters, StatusLine &statusLine, QObject *parent)
    : QObject(parent)
    , m_chapters(chapters)
    , m_statusLine(statusLine)
{ }

void ReadingChapter::startReading(int offset)
{
    // The empty heading clears whatever the previous reading left on the line until a word
    // arrives.
    if (m_chapters.isKnown())
        show(offset);
    else
        tell(QString());
}

void ReadingChapter::wordSpoken(int offset)
{
    show(offset);
}

void ReadingChapter::show(int offset)
{
    const int index = m_chapters.indexAt(offset);
    tell(index < 0 ? QString() : m_chapters.chapters().at(index).title);
}

void ReadingChapter::tell(const QString &heading)
{
    // Word after word in the same chapter: nothing to tell.
    if (m_told && heading == m_heading)
        return;
    // Without this flag a first empty heading would equal the initial m_heading and go untold.
    m_told = true;
    m_heading = heading;
    m_statusLine.setChapter(heading);
}
