#pragma once

#include "ReadingController.h"

#include <QList>
#include <QObject>

#include <array>

class QAbstractButton;
class QAction;
class QWidget;

// The reader's commands, one QAction each, and the one place that owns them.
//
// Everything that lets the user give a command triggers these actions: the
// main window's buttons (bindButton), its keys (addShortcutsTo), the text
// area's context menu and the status line's click. A further front end (a
// media-player interface on D-Bus, a tray icon, more keys) takes this object
// and triggers the same actions, so that it does exactly what the button does,
// and nothing while the button is disabled:
//
//     commands.action(ReaderCommands::PauseResume)->trigger();
//     connect(commands.action(ReaderCommands::Stop), &QAction::changed, ...);
//
// What an action does is connected by the window that builds the reader (its
// triggered() signal); this class knows only the actions and the reading's
// state. Their enabled state and texts follow that state: Read is always
// there, Stop and Pause/Resume only while a text is being read, and
// Pause/Resume reads 恢复 while the reading is held. A front end shows
// isEnabled() and text() and listens to changed(); the reading's own state
// (ReadingController::state) tells paused from playing.
//
// Each action has an object name (readAction, pauseAction, ...) by which
// tools and tests find it, and, where it has one, its key; keep README.md's
// list of keys in step with the table in ReaderCommands.cpp.
class ReaderCommands : public QObject
{
    Q_OBJECT

public:
    enum Command {
        Read, // 朗读: the whole text from its start
        ReadFromHere, // the selection, or from the caret to the end
        PauseResume, // 暂停 / 恢复
        Stop, // 停止
        ImportText, // 导入文本
        SaveText, // 输出文本
        ExportAudio, // 转WAV: renders the text to an audio file
        Chapters, // the chapter list
        PreviousChapter,
        NextChapter,
        FollowSpokenWord, // back to the word being spoken
        SleepTimer, // 定时停止: its choices are the action's menu
        PreviousSentence, // 上一句, while reading or paused; idle, the caret moves
        NextSentence,
        PreviousParagraph,
        NextParagraph,
        Faster, // a step faster
        Slower,
        ReadOnInTray, // 关闭窗口后继续在托盘朗读: a setting, checkable
        Settings, // 设置
        Dictionary, // 读音词典…: the listener's readings and replacements
        SetReading, // 设置读音…: how the selected word is read
        Reset, // 重置清空: empties the text and stops
        Exit, // 退出
    };
    Q_ENUM(Command)
    static constexpr int kCommandCount = Exit + 1;

    explicit ReaderCommands(ReadingController &reading, QObject *parent = nullptr);

    QAction *action(Command command) const { return m_actions.at(command); }
    // Triggers the command's action: nothing happens while it is disabled.
    void trigger(Command command) const;
    // All of them, in the order of Command.
    QList<QAction *> actions() const;
    // The commands for reading long texts that have no button of their own,
    // as the text area's context menu lists them below the editing commands.
    QList<QAction *> readingActions() const;

    // Puts every action with a key on the window, so that the key works
    // wherever the focus is in it.
    void addShortcutsTo(QWidget &window) const;
    // Makes the button stand for the action: a click triggers it, and it
    // shows the action's text and enabled state, its key as its tool tip.
    static void bindButton(QAbstractButton &button, QAction &action);

private:
    void showReadingState(ReadingState state);

    std::array<QAction *, kCommandCount> m_actions {};
};
