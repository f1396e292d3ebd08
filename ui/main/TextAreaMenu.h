#pragma once

#include <QObject>

class QMenu;
class QPoint;
class ReaderCommands;

namespace ui {
class TextArea;
}

// The text area's context menu: the editing commands, then the reader's
// commands for long texts that have no button of their own, then the sleep
// timer's choices.
class TextAreaMenu : public QObject
{
    Q_OBJECT

public:
    // Gives the text area's editor this menu; lives as long as the text area.
    static TextAreaMenu *install(ui::TextArea &text, const ReaderCommands &commands);

    // The menu the text area shows at pos (in its editor's viewport); it
    // deletes itself when closed.
    QMenu *popUpMenu(const QPoint &pos);

private:
    TextAreaMenu(ui::TextArea &text, const ReaderCommands &commands);

    ui::TextArea &m_text;
    const ReaderCommands &m_commands;
};
