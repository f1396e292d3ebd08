/*
 * Makes the keyed commands for reading long texts and offers them in the text area's context menu.
 * One table row becomes one action, whose triggered signal goes straight to a slot of the main
 * window. Installing builds the actions, then takes over the editor's context menu and extends the
 * read button's tooltip, so both widgets must exist by then. Each later request builds a fresh
 * menu around the same actions.
 */
#include "ReaderActions.h"

#include "ListeningCommands.h"
#include "MainWindow.h"
#include "ReadingTray.h"
#include "SleepTimer.h"
#include "TextArea.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

struct Entry
{
    const char *name;
    const char *caption;
    QKeyCombination keys;
    void (MainWindow::*slot)();
};

// Keep README.md's list of keys in step with this table.
const Entry entries[] = {
    {"readFromHereAction", "从这里朗读", Qt::Key_F4, &MainWindow::readFromHere},
    {"followAction", "回到朗读处", Qt::CTRL | Qt::Key_L, &MainWindow::followSpokenWord},
    {"chaptersAction", "章节列表…", Qt::CTRL | Qt::Key_G, &MainWindow::showChapters},
    {"previousChapterAction", "上一章", Qt::CTRL | Qt::Key_PageUp, &MainWindow::previousChapter},
    {"nextChapterAction", "下一章", Qt::CTRL | Qt::Key_PageDown, &MainWindow::nextChapter},
};

} // namespace

ReaderActions::ReaderActions(MainWindow &window)
    : QObject(&window)
    , m_window(window)
{
    for (const Entry &entry : entries) {
        auto *action = new QAction(QString::fromUtf8(entry.caption), &window);
        action->setObjectName(QLatin1String(entry.name));
        action->setShortcut(QKeySequence(entry.keys));
        action->setShortcutContext(Qt::WindowShortcut);
        // A held key would otherwise trigger its command over and over.
        action->setAutoRepeat(false);
        connect(action, &QAction::triggered, &window, entry.slot);
        // The shortcut only becomes live once the action belongs to a widget in the window.
        window.addAction(action);
        m_actions << action;
    }
}

ReaderActions *ReaderActions::install(MainWindow &window)
{
    auto *actions = new ReaderActions(window);
    QPlainTextEdit *editor = window.textArea->editor();
    editor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(editor, &QWidget::customContextMenuRequested, actions, &ReaderActions::popUpMenu);
    // 朗读 reads from the start; its tooltip tells of the key that reads from the caret.
    const QAction *readFromHere = actions->m_actions.constFirst();
    // Relies on the read-from-here row standing first in the table; a row put above it would show
    // its own caption and key here.
    window.readButton->setToolTip(window.readButton->toolTip() + u'\n' + readFromHere->text()
                                  + QStringLiteral("：")
                                  + readFromHere->shortcut().toString(QKeySequence::NativeText));
    return actions;
}

QMenu *ReaderActions::popUpMenu(const QPoint &pos)
{
    QPlainTextEdit *editor = m_window.textArea->editor();
    QMenu *menu = editor->createStandardContextMenu(pos);
    menu->setObjectName(QStringLiteral("textAreaMenu"));
    // The standard menu belongs to the caller and popup() returns at once, so closing has to
    // delete it. The actions in m_actions are the window's children and survive.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    menu->addActions(m_actions);
    menu->addSeparator();
    menu->addActions(m_window.listening().actions());
    menu->addSeparator();
    menu->addMenu(m_window.sleepTimer().menu());
    menu->addAction(m_window.tray().setting());
    menu->popup(editor->viewport()->mapToGlobal(pos));
    return menu;
}
