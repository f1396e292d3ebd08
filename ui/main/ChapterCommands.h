#pragma once

#include "ChapterNavigator.h"

#include <QObject>

class ChapterListDialog;
class MainWindow;

// The main window's chapter commands: the chapter list, and moving to the
// previous or next chapter. While reading, the reading moves on to the
// chapter; otherwise the caret does.
class ChapterCommands : public QObject
{
    Q_OBJECT

public:
    explicit ChapterCommands(MainWindow &window);

    ChapterNavigator &navigator() { return m_navigator; }
    // The chapter list, once it has been shown; nullptr before.
    ChapterListDialog *listDialog() const { return m_list; }

public Q_SLOTS:
    // Shows the list (not modal), the chapter being read or holding the caret chosen.
    void showList();
    void previous();
    void next();

private:
    // Where the reading is: the spoken word while reading, else the caret.
    int readingPosition();
    void goTo(int start);

    MainWindow &m_window;
    ChapterNavigator m_navigator;
    ChapterListDialog *m_list = nullptr;
};
