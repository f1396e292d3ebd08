/*
 * Turns the sentence, paragraph and speed actions into moves of the reading. An action triggers
 * run(), which either finds a target offset in the text and calls moveTo(), or steps the rate
 * through setRate(), which itself uses moveTo() to go on at the new speed. A move restarts the
 * reading, so for a while the controller's state and the spoken word lag behind. m_movedTo and
 * m_movedState bridge that gap, and state() and readingPosition() consult them first; code here
 * should ask those two, not the controller, where the reading stands.
 */
#include "ListeningCommands.h"

#include "ReaderCommands.h"
#include "ReadingController.h"
#include "ReadingSpeed.h"
#include "StatusLine.h"
#include "TextArea.h"

#include <QAction>

namespace {

const struct
{
    ListeningCommands::Command command;
    ReaderCommands::Command action;
} bindings[] = {
    {ListeningCommands::Command::PreviousSentence, ReaderCommands::PreviousSentence},
    {ListeningCommands::Command::NextSentence, ReaderCommands::NextSentence},
    {ListeningCommands::Command::PreviousParagraph, ReaderCommands::PreviousParagraph},
    {ListeningCommands::Command::NextParagraph, ReaderCommands::NextParagraph},
    {ListeningCommands::Command::Faster, ReaderCommands::Faster},
    {ListeningCommands::Command::Slower, ReaderCommands::Slower},
};

} // namespace

ListeningCommands::ListeningCommands(Window window, ReaderCommands &commands, QObject *parent)
    : QObject(parent)
    , m_window(std::move(window))
    , m_commands(commands)
{
    for (const auto &[command, action] : bindings) {
        connect(m_commands.action(action), &QAction::triggered, this,
                [this, command = command] { run(command); });
    }
    // A word at or past the target shows that the new stream is being heard, and ends the
    // override. After a move to 120, a word reported at 80 leaves it in place; one at 120 or 125
    // clears it.
    connect(&m_window.reading, &ReadingController::wordSpoken, this, [this](int offset, int) {
        if (offset >= m_movedTo)
            m_movedTo = -1;
    });
    // Idle outside a move is a real end, so the pending place is dropped. During readFrom() it is
    // just the old stream stopping, which m_moving marks.
    connect(&m_window.reading, &ReadingController::stateChanged, this, [this](ReadingState now) {
        if (now == ReadingState::Idle && !m_moving)
            m_movedTo = -1;
    });
    connect(&m_window.reading, &ReadingController::rateChanged, this,
            &ListeningCommands::showSpeed);
    // rateChanged tells of later changes only; this first call picks up the rate already set, such
    // as one restored by KeptSettings before this object is made.
    showSpeed(m_window.reading.rate());
}

ReadingState ListeningCommands::state() const
{
    const ReadingState now = m_window.reading.state();
    return now == ReadingState::Idle && m_movedTo >= 0 ? m_movedState : now;
}

int ListeningCommands::readingPosition() const
{
    // The pending place comes first so that quick presses add up: if one press moves from 100 to
    // 120, the next counts from 120 even though no word there has been spoken yet.
    if (m_movedTo >= 0)
        return m_movedTo;
    if (m_window.reading.state() == ReadingState::Idle)
        return m_window.text.selectionStart();
    const int word = m_window.text.spokenWordStart();
    return word >= 0 ? word : m_window.text.selectionStart();
}

int ListeningCommands::target(Command command) const
{
    using Unit = TextBoundaries::Unit;
    // Taken afresh for each command, so the boundaries match the text as edited so far.
    const QString text = m_window.text.text();
    const TextBoundaries boundaries(text);
    const int position = readingPosition();
    switch (command) {
    case Command::PreviousSentence:
        return boundaries.previous(Unit::Sentence, position);
    case Command::NextSentence:
        return boundaries.next(Unit::Sentence, position);
    case Command::PreviousParagraph:
        return boundaries.previous(Unit::Paragraph, position);
    case Command::NextParagraph:
        return boundaries.next(Unit::Paragraph, position);
    case Command::Faster:
    case Command::Slower:
        break;
    }
    return -1;
}

void ListeningCommands::run(Command command)
{
    switch (command) {
    case Command::Faster:
        setRate(m_window.reading.rate() + 1);
        return;
    case Command::Slower:
        setRate(m_window.reading.rate() - 1);
        return;
    default:
        break;
    }
    const int to = target(command);
    if (to >= 0)
        moveTo(to);
}

void ListeningCommands::moveTo(int offset)
{
    // Read before readFrom(), which starts the reading again and so loses whether it was paused.
    // Going through state() keeps a paused reading paused over several moves in a row.
    const ReadingState was = state();
    if (was == ReadingState::Idle) {
        m_window.text.setSelectionStart(offset);
        return;
    }
    // The reading stops on its way to the new place: that is no end of it.
    m_moving = true;
    m_window.readFrom(offset);
    m_moving = false;
    m_movedTo = offset;
    m_movedState = was;
    if (was == ReadingState::Paused) {
        // Held before its first word: nothing of it is heard until resumed,
        // and the highlight shows where it will go on.
        m_window.reading.pause();
        m_window.text.showSpokenWord(offset, 1);
    }
}

void ListeningCommands::setRate(int rate)
{
    // At either end the clamped value equals the current rate, so the step returns without
    // restarting the reading: with a top rate of 10, a request for 11 becomes 10.
    rate = std::clamp(rate, ReadingSpeed::kSlowestRate, ReadingSpeed::kFastestRate);
    if (rate == m_window.reading.rate())
        return;
    // Taken before the rate changes, so that nothing setRate() sets off can shift the place to go
    // on from.
    const int position = readingPosition();
    m_window.reading.setRate(rate);
    // The voice takes a new rate for what it is given next: the reading goes
    // on from the word being spoken, at the new speed.
    if (state() != ReadingState::Idle && position >= 0) {
        moveTo(position);
        return;
    }
    // A reading shows its speed; with none, the step is told until the next one.
    m_window.statusLine.setNotice(
        StatusLine::Notice::Speed,
        tr("语速 %1").arg(ReadingSpeed::factorText(ReadingSpeed::factor(rate))),
        StatusLine::Lifetime::UntilNextReading);
}

void ListeningCommands::showSpeed(int rate)
{
    m_window.statusLine.setSpeedFactor(ReadingSpeed::factor(rate));

    m_commands.action(ReaderCommands::Faster)->setEnabled(rate < ReadingSpeed::kFastestRate);
    m_commands.action(ReaderCommands::Slower)->setEnabled(rate > ReadingSpeed::kSlowestRate);
}
