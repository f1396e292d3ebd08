#pragma once

#include "ReadingController.h"
#include "TextBoundaries.h"

#include <QList>
#include <QObject>

#include <functional>

class ReaderCommands;
class StatusLine;

namespace ui {
class TextArea;
}

// The commands for listening: back and on by a sentence or a paragraph, and
// the speed a step up or down. While reading the reading moves on from there;
// while paused it stays paused there, the place shown by the highlight; idle,
// the caret moves. A change of speed goes on from the word being spoken, at the
// new speed. Each command is an action with its key, for the window and the
// text area's context menu.
class ListeningCommands : public QObject
{
    Q_OBJECT

public:
    enum class Command {
        PreviousSentence,
        NextSentence,
        PreviousParagraph,
        NextParagraph,
        Faster,
        Slower,
    };
    Q_ENUM(Command)

    // What the commands need of the window: its reading, its text, its status
    // line, and how it reads from an offset (as 从这里朗读 does).
    struct Window
    {
        ReadingController &reading;
        ui::TextArea &text;
        StatusLine &statusLine;
        std::function<void(int offset)> readFrom;
    };

    ListeningCommands(Window window, ReaderCommands &commands, QObject *parent = nullptr);

    // Where the command would go from the reading's place; -1 when nowhere.
    int target(Command command) const;
    // Where the reading is: the word being spoken (or the place it was just
    // moved to) while reading or paused, else the caret.
    int readingPosition() const;

public Q_SLOTS:
    void run(ListeningCommands::Command command);
    // Sets the rate (-10 ... 10); a reading goes on from its word at that rate.
    void setRate(int rate);
    // Moves the reading to the offset, reading or paused as it was; idle, the caret.
    void moveTo(int offset);

private:
    void showSpeed(int rate);
    // The reading's state, counting one just moved whose stream has not begun.
    ReadingState state() const;

    Window m_window;
    ReaderCommands &m_commands;
    // Where a move put the reading until its first word there is heard, and
    // whether it was reading or paused.
    int m_movedTo = -1;
    ReadingState m_movedState = ReadingState::Idle;
    bool m_moving = false;
};
