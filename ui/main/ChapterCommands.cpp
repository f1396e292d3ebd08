#include "ChapterCommands.h"

#include "ChapterListDialog.h"
#include "MainWindow.h"
#include "TextArea.h"

ChapterCommands::ChapterCommands(MainWindow &window)
    : QObject(&window)
    , m_window(window)
    , m_navigator(*window.textArea)
{ }

int ChapterCommands::readingPosition()
{
    // Where the spoken word is now, moved with the user's edits.
    const int word = m_window.textArea->spokenWordStart();
    if (m_window.reading().state() != ReadingState::Idle && word >= 0)
        return word;
    return m_window.textArea->selectionStart();
}

void ChapterCommands::showList()
{
    if (!m_list) {
        m_list = new ChapterListDialog(&m_window);
        connect(m_list, &ChapterListDialog::chapterChosen, this,
                [this](int offset) { m_window.textArea->showAtTop(offset); });
        connect(m_list, &ChapterListDialog::readFromChapter, &m_window, &MainWindow::readFrom);
    }
    m_list->setChapters(m_navigator.chapters(), m_navigator.indexAt(readingPosition()));
    m_list->show();
    m_list->raise();
    m_list->activateWindow();
}

void ChapterCommands::goTo(int start)
{
    if (start < 0)
        return;
    // The heading at the top of the view, the chapter below it.
    m_window.textArea->showAtTop(start);
    if (m_window.reading().state() != ReadingState::Idle)
        m_window.readFrom(start);
}

void ChapterCommands::previous()
{
    goTo(m_navigator.previousStart(readingPosition()));
}

void ChapterCommands::next()
{
    goTo(m_navigator.nextStart(readingPosition()));
}
