#include "ReaderCommands.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QWidget>

namespace {

struct Entry
{
    ReaderCommands::Command command;
    const char *name;
    const char *caption;
    QKeyCombination keys;
};

// The keys are ones the text area gives no meaning (function keys, Esc, Ctrl
// chords outside the editing set), so typing and editing the text stay as
// they are. Reset and Settings have no key: clearing the text is not
// something a stray key press should do, and both are a Tab away.
// Keep README.md's list of keys in step with this table.
const Entry entries[] = {
    {ReaderCommands::Read, "readAction", QT_TRANSLATE_NOOP("ReaderCommands", "朗读"), Qt::Key_F5},
    {ReaderCommands::ReadFromHere, "readFromHereAction",
     QT_TRANSLATE_NOOP("ReaderCommands", "从这里朗读"), Qt::Key_F4},
    {ReaderCommands::PauseResume, "pauseAction", QT_TRANSLATE_NOOP("ReaderCommands", "暂停"),
     Qt::Key_F6},
    {ReaderCommands::Stop, "stopAction", QT_TRANSLATE_NOOP("ReaderCommands", "停止"),
     Qt::Key_Escape},
    {ReaderCommands::ImportText, "importAction", QT_TRANSLATE_NOOP("ReaderCommands", "导入文本"),
     Qt::CTRL | Qt::Key_O},
    {ReaderCommands::SaveText, "exportAction", QT_TRANSLATE_NOOP("ReaderCommands", "输出文本"),
     Qt::CTRL | Qt::Key_S},
    {ReaderCommands::ExportAudio, "exportAudioAction", QT_TRANSLATE_NOOP("ReaderCommands", "转WAV"),
     Qt::CTRL | Qt::SHIFT | Qt::Key_S},
    {ReaderCommands::Chapters, "chaptersAction", QT_TRANSLATE_NOOP("ReaderCommands", "章节列表…"),
     Qt::CTRL | Qt::Key_G},
    {ReaderCommands::PreviousChapter, "previousChapterAction",
     QT_TRANSLATE_NOOP("ReaderCommands", "上一章"), Qt::CTRL | Qt::Key_PageUp},
    {ReaderCommands::NextChapter, "nextChapterAction",
     QT_TRANSLATE_NOOP("ReaderCommands", "下一章"), Qt::CTRL | Qt::Key_PageDown},
    {ReaderCommands::FollowSpokenWord, "followAction",
     QT_TRANSLATE_NOOP("ReaderCommands", "回到朗读处"), Qt::CTRL | Qt::Key_L},
    {ReaderCommands::SleepTimer, "sleepTimerAction",
     QT_TRANSLATE_NOOP("ReaderCommands", "定时停止"), QKeyCombination()},
    // Alt with the arrows: the text area uses the arrows only without Alt.
    {ReaderCommands::PreviousSentence, "previousSentenceAction",
     QT_TRANSLATE_NOOP("ReaderCommands", "上一句"), Qt::ALT | Qt::Key_Left},
    {ReaderCommands::NextSentence, "nextSentenceAction",
     QT_TRANSLATE_NOOP("ReaderCommands", "下一句"), Qt::ALT | Qt::Key_Right},
    {ReaderCommands::PreviousParagraph, "previousParagraphAction",
     QT_TRANSLATE_NOOP("ReaderCommands", "上一段"), Qt::ALT | Qt::Key_Up},
    {ReaderCommands::NextParagraph, "nextParagraphAction",
     QT_TRANSLATE_NOOP("ReaderCommands", "下一段"), Qt::ALT | Qt::Key_Down},
    {ReaderCommands::Faster, "fasterAction", QT_TRANSLATE_NOOP("ReaderCommands", "加快语速"),
     Qt::CTRL | Qt::Key_BracketRight},
    {ReaderCommands::Slower, "slowerAction", QT_TRANSLATE_NOOP("ReaderCommands", "放慢语速"),
     Qt::CTRL | Qt::Key_BracketLeft},
    {ReaderCommands::ReadOnInTray, "readOnInTrayAction",
     QT_TRANSLATE_NOOP("ReaderCommands", "关闭窗口后继续在托盘朗读"), QKeyCombination()},
    {ReaderCommands::Settings, "settingsAction", QT_TRANSLATE_NOOP("ReaderCommands", "设置"),
     QKeyCombination()},
    {ReaderCommands::Dictionary, "dictionaryAction",
     QT_TRANSLATE_NOOP("ReaderCommands", "读音词典…"), QKeyCombination()},
    {ReaderCommands::SetReading, "setReadingAction",
     QT_TRANSLATE_NOOP("ReaderCommands", "设置读音…"), QKeyCombination()},
    {ReaderCommands::Reset, "resetAction", QT_TRANSLATE_NOOP("ReaderCommands", "重置清空"),
     QKeyCombination()},
    {ReaderCommands::Exit, "exitAction", QT_TRANSLATE_NOOP("ReaderCommands", "退出"),
     Qt::CTRL | Qt::Key_Q},
};
static_assert(std::size(entries) == ReaderCommands::kCommandCount);

QString translated(const char *caption)
{
    return QCoreApplication::translate("ReaderCommands", caption);
}

} // namespace

ReaderCommands::ReaderCommands(ReadingController &reading, QObject *parent)
    : QObject(parent)
{
    for (const Entry &entry : entries) {
        Q_ASSERT(!m_actions.at(entry.command));
        auto *action = new QAction(translated(entry.caption), this);
        action->setObjectName(QLatin1String(entry.name));
        if (entry.keys.key() != Qt::Key_unknown)
            action->setShortcut(QKeySequence(entry.keys));
        action->setShortcutContext(Qt::WindowShortcut);
        // Holding F5 down must not restart the reading over and over.
        action->setAutoRepeat(false);
        m_actions.at(entry.command) = action;
    }
    connect(&reading, &ReadingController::stateChanged, this, &ReaderCommands::showReadingState);
    showReadingState(reading.state());
}

void ReaderCommands::trigger(Command command) const
{
    action(command)->trigger();
}

QList<QAction *> ReaderCommands::actions() const
{
    return QList<QAction *>(m_actions.cbegin(), m_actions.cend());
}

QList<QAction *> ReaderCommands::readingActions() const
{
    return {action(ReadFromHere),  action(FollowSpokenWord),
            action(Chapters),      action(PreviousChapter),
            action(NextChapter),   action(PreviousSentence),
            action(NextSentence),  action(PreviousParagraph),
            action(NextParagraph), action(Faster),
            action(Slower)};
}

void ReaderCommands::addShortcutsTo(QWidget &window) const
{
    for (QAction *action : m_actions) {
        if (!action->shortcut().isEmpty())
            window.addAction(action);
    }
}

void ReaderCommands::bindButton(QAbstractButton &button, QAction &action)
{
    const auto show = [&button, &action] {
        button.setText(action.text());
        button.setEnabled(action.isEnabled());
    };
    show();
    // The caption stays the button's own; the key shows when the pointer rests on it.
    if (!action.shortcut().isEmpty())
        button.setToolTip(action.shortcut().toString(QKeySequence::NativeText));
    connect(&action, &QAction::changed, &button, show);
    // A disabled button sends no click; the action is triggered as the key triggers it.
    connect(&button, &QAbstractButton::clicked, &action, [&action] { action.trigger(); });
}

// Read stays available; Stop and Pause only while a text is being read, and
// Pause turns into Resume while it is held.
void ReaderCommands::showReadingState(ReadingState state)
{
    const bool reading = state != ReadingState::Idle;
    action(Read)->setEnabled(true);
    action(Stop)->setEnabled(reading);
    QAction *pause = action(PauseResume);
    pause->setEnabled(reading);
    pause->setText(state == ReadingState::Paused
                       ? QCoreApplication::translate("ReaderCommands", "恢复")
                       : translated(entries[PauseResume].caption));
}
