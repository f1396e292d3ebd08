/*
 * Gives the text area's editor a context menu built afresh for each request. install() makes the
 * builder a child of the text area and routes the editor's request signal to popUpMenu(), which
 * extends Qt's standard edit menu with actions taken from ReaderCommands.
 */
#include "TextAreaMenu.h"

#include "ReaderCommands.h"
#include "TextArea.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>

TextAreaMenu::TextAreaMenu(ui::TextArea &text, const ReaderCommands &commands)
    : QObject(&text)
    , m_text(text)
    , m_commands(commands)
{ }

TextAreaMenu *TextAreaMenu::install(ui::TextArea &text, const ReaderCommands &commands)
{
    auto *menu = new TextAreaMenu(text, commands);
    QPlainTextEdit *editor = text.editor();
    // Without this policy the editor would show its standard menu itself and not emit the signal
    // connected below.
    editor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(editor, &QWidget::customContextMenuRequested, menu, &TextAreaMenu::popUpMenu);
    return menu;
}

QMenu *TextAreaMenu::popUpMenu(const QPoint &pos)
{
    QPlainTextEdit *editor = m_text.editor();
    QMenu *menu = editor->createStandardContextMenu(pos);
    menu->setObjectName(QStringLiteral("textAreaMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    menu->addActions(m_commands.readingActions());
    menu->addSeparator();
    // How the selected word is read: only with a word selected.
    QAction *setReading = m_commands.action(ReaderCommands::SetReading);
    setReading->setEnabled(m_text.selectionLength() > 0);
    menu->addAction(setReading);
    menu->addAction(m_commands.action(ReaderCommands::Dictionary));
    menu->addSeparator();
    // menu() is null for an action without a submenu; addMenu() takes no ownership, so closing
    // this menu leaves the submenu alive.
    if (QMenu *sleepTimer = m_commands.action(ReaderCommands::SleepTimer)->menu())
        menu->addMenu(sleepTimer);
    menu->addAction(m_commands.action(ReaderCommands::ReadOnInTray));
    menu->popup(editor->viewport()->mapToGlobal(pos));
    return menu;
}
