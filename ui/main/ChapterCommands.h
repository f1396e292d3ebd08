#pragma once

#include "ChapterNavigator.h"

#include <QObject>

class ChapterListDialog;
class ReadingController;
class QWidget;

namespace ui {
class TextArea;
}

// The chapter commands: the chapter list, and moving to the previous or next
// chapter. While reading, the reading moves on to the chapter (asked for by
// readFromRequested); otherwise the caret does.
class ChapterCommands : public QObject
{
    Q_OBJECT

public:
    // The list is shown over window, which owns it.
    ChapterCommands(ReadingController &reading, ui::TextArea &text, QWidget &window);

    ChapterNavigator &navigator() { return m_navigator; }
    // The chapter list, once it has been shown; nullptr before.
    ChapterListDialog *listDialog() const { return m_list; }

public Q_SLOTS:
    // Shows the list (not modal), the chapter being read or holding the caret chosen.
    void showList();
    void previous();
    void next();

Q_SIGNALS:
    // The text is to be read from this offset to its end.
    void readFromRequested(int offset);

private:
    // Where the reading is: the spoken word while reading, else the caret.
    int readingPosition();
    void goTo(int start);

    ReadingController &m_reading;
    ui::TextArea &m_text;
    QWidget &m_window;
    ChapterNavigator m_navigator;
    ChapterListDialog *m_list = nullptr;
};
