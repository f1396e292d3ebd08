#pragma once

#include <QList>
#include <QObject>

class MainWindow;
class QAction;
class QMenu;
class QPoint;

// The commands for reading long texts that have no button of their own:
// each has a key on the main window and an entry in the text area's context
// menu, below the editing commands, followed there by the sleep timer's
// choices. Keep README.md's list of keys in step.
class ReaderActions : public QObject
{
    Q_OBJECT

public:
    // Puts the keys on the window and the entries in the menu; lives as long as the window.
    static ReaderActions *install(MainWindow &window);

    QList<QAction *> actions() const { return m_actions; }
    // The context menu the text area shows at pos (in its editor's viewport);
    // it deletes itself when closed.
    QMenu *popUpMenu(const QPoint &pos);

private:
    explicit ReaderActions(MainWindow &window);

    MainWindow &m_window;
    QList<QAction *> m_actions;
};
