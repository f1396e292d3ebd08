/*
 * Moves the view, and any reading in progress, between chapters. Each command takes its position
 * from readingPosition and asks the navigator for a chapter relative to it. The resulting offset
 * goes through goTo, or through the list's own signals.
 */
#include "ChapterCommands.h"

#include "ChapterListDialog.h"
#include "ReadingController.h"
#include "TextArea.h"

#include <QWidget>

ChapterCommands::ChapterCommands(ReadingController &reading, ui::TextArea &text, QWidget &window)
    : QObject(&window)
    , m_reading(reading)
    , m_text(text)
    , m_window(window)
    , m_navigator(text)
{ }

int ChapterCommands::readingPosition()
{
    // Where the spoken word is now, moved with the user's edits.
    const int word = m_text.spokenWordStart();
    if (m_reading.state() != ReadingState::Idle && word >= 0)
        return word;
    return m_text.selectionStart();
}

void ChapterCommands::showList()
{
    // Built once and reused, so its signals are connected only once; the chapters are set anew at
    // every showing.
    if (!m_list) {
        m_list = new ChapterListDialog(&m_window);
        connect(m_list, &ChapterListDialog::chapterChosen, this,
                [this](int offset) { m_text.showAtTop(offset); });
        connect(m_list, &ChapterListDialog::readFromChapter, this,
                &ChapterCommands::readFromRequested);
    }
    m_list->setChapters(m_navigator.chapters(), m_navigator.indexAt(readingPosition()));
    m_list->show();
    m_list->raise();
    m_list->activateWindow();
}

void ChapterCommands::goTo(int start)
{
    // A negative start means there is no chapter to go to, and neither view nor reading moves.
    if (start < 0)
        return;
    // The heading at the top of the view, the chapter below it.
    m_text.showAtTop(start);
    if (m_reading.state() != ReadingState::Idle)
        Q_EMIT readFromRequested(start);
}

void ChapterCommands::previous()
{
    goTo(m_navigator.previousStart(readingPosition()));
}

void ChapterCommands::next()
{
    goTo(m_navigator.nextStart(readingPosition()));
}
