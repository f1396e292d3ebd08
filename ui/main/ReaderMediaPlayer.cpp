/*
 * Shows the reader to the desktop as a media player and turns the player's requests into reading
 * commands. Signals from the reading and the text area lead to wordHeard(), which keeps the
 * current chapter and the told length up to date and emits changed() when either moves enough to
 * matter. Lengths and positions are counted in text units and turned into microseconds by one
 * shared estimate of the pace. Requests check the reading's state first where the underlying
 * command is a toggle.
 */
#include "ReaderMediaPlayer.h"

#include "ChapterNavigator.h"
#include "ListeningCommands.h"
#include "ReadingController.h"
#include "ReadingSpeed.h"
#include "StatusLine.h"
#include "TextArea.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

#include <cmath>

namespace {

// The longest first line a pasted text is titled by.
constexpr int kTitleLength = 40;

} // namespace

ReaderMediaPlayer::ReaderMediaPlayer(Window window, QObject *parent)
    : desktop::MediaPlayer(parent)
    , m_window(std::move(window))
{
    ReadingController &reading = m_window.reading;
    // A new state or speed tells the length afresh, from the pace it now has.
    const auto retell = [this] {
        // Zero marks the length as untold, so wordHeard() stores the new one however small the
        // difference.
        m_lengthUs = 0;
        wordHeard(m_window.listening.readingPosition());
        Q_EMIT changed();
    };
    connect(&reading, &ReadingController::stateChanged, this, retell);
    connect(&reading, &ReadingController::rateChanged, this, retell);
    connect(&reading, &ReadingController::wordSpoken, this,
            [this](int offset, int) { wordHeard(offset); });
    // A text put in whole is another track; edits keep it the same one.
    connect(&m_window.text, &ui::TextArea::textReplaced, this, [this] {
        // A new serial marks a new track even if its title is the same as before.
        ++m_serial;
        m_fileName.clear();
        m_chapter = -1;
        m_lengthUs = 0;
        wordHeard(-1);
        Q_EMIT changed();
    });
    wordHeard(-1);
}

// Must come after the text has been put in, because replacing the text clears the file name.
void ReaderMediaPlayer::fileOpened(const QString &path)
{
    m_fileName = QFileInfo(path).fileName();
    Q_EMIT changed();
}

// Microseconds for one unit of text. A pace measured during the reading wins, so 200 ms a unit
// gives 200000. When idle, or before anything is measured, the nominal speed times the rate's
// factor stands in, and a factor of 2 halves the time.
double ReaderMediaPlayer::usPerUnit() const
{
    const double measured = m_window.statusLine.pace().msPerUnit();
    if (m_window.reading.state() != ReadingState::Idle && measured > 0)
        return measured * 1000;
    return 1e6 / (kNominalUnitsPerSecond * ReadingSpeed::factor(m_window.reading.rate()));
}

// Takes the offset of the word being spoken, or -1 for none, which also means no chapter.
void ReaderMediaPlayer::wordHeard(int offset)
{
    bool told = false;
    const int chapter = offset >= 0 ? m_window.chapters.indexAt(offset) : -1;
    if (chapter != m_chapter) {
        m_chapter = chapter;
        told = true;
    }
    const qint64 length = qint64(m_window.text.textLength() * usPerUnit());
    // The estimate wavers with the measured pace, so only a change of more than a tenth is told.
    // From 600 s, a new 650 s is dropped (500 is not above 600), while 670 s is told (700 is).
    if (m_lengthUs == 0 || std::abs(length - m_lengthUs) * 10 > m_lengthUs) {
        m_lengthUs = length;
        told = true;
    }
    if (told)
        Q_EMIT changed();
}

ReaderMediaPlayer::Status ReaderMediaPlayer::status() const
{
    switch (m_window.reading.state()) {
    case ReadingState::Reading:
        return Status::Playing;
    case ReadingState::Paused:
        return Status::Paused;
    case ReadingState::Idle:
        break;
    }
    return Status::Stopped;
}

ReaderMediaPlayer::Track ReaderMediaPlayer::track() const
{
    Track track;
    track.serial = m_serial;
    track.title = m_fileName;
    if (track.title.isEmpty()) {
        // The first line with words in it, as a pasted article's heading.
        const QTextDocument &document = *m_window.text.editor()->document();
        for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
            const QString words = block.text().trimmed();
            if (!words.isEmpty()) {
                track.title = words.left(kTitleLength);
                break;
            }
        }
    }
    if (track.title.isEmpty())
        track.title = tr("岚竹听书");
    auto &chapters = m_window.chapters;
    // The index dates from the last word heard, and the chapter list may have become shorter
    // since.
    if (m_chapter >= 0 && m_chapter < chapters.chapters().size())
        track.chapter = chapters.chapters().at(m_chapter).title;
    track.lengthUs = m_lengthUs;
    track.artUrl = m_window.artUrl;
    return track;
}

// When idle, the position is where the selection starts, or the caret. It uses the same scale as
// the length, so the two can be compared.
qint64 ReaderMediaPlayer::positionUs() const
{
    const int position = m_window.reading.state() == ReadingState::Idle
        ? m_window.text.selectionStart()
        : int(m_window.statusLine.pace().position());
    return qint64(position * usPerUnit());
}

double ReaderMediaPlayer::rate() const
{
    return ReadingSpeed::factor(m_window.reading.rate());
}

double ReaderMediaPlayer::minimumRate() const
{
    return ReadingSpeed::factor(ReadingSpeed::kSlowestRate);
}

double ReaderMediaPlayer::maximumRate() const
{
    return ReadingSpeed::factor(ReadingSpeed::kFastestRate);
}

void ReaderMediaPlayer::setRate(double factor)
{
    m_window.listening.setRate(ReadingSpeed::rateFor(factor));
}

double ReaderMediaPlayer::volume() const
{
    return m_window.reading.volume() / 100.0;
}

// Rounds rather than truncates: 0.29 * 100 falls just below 29 in floating point and would become
// 28. It emits changed() itself, as the constructor connects no volume signal.
void ReaderMediaPlayer::setVolume(double volume)
{
    m_window.reading.setVolume(int(std::lround(volume * 100)));
    Q_EMIT changed();
}

bool ReaderMediaPlayer::canPlay() const
{
    return m_window.reading.state() != ReadingState::Reading && m_window.text.textLength() > 0;
}

bool ReaderMediaPlayer::canPause() const
{
    return m_window.reading.state() == ReadingState::Reading;
}

// Asked on every change told to the desktop: the state decides, not a look
// through the text for a sentence ahead. At the last sentence Next does nothing.
bool ReaderMediaPlayer::canGoNext() const
{
    return m_window.reading.state() != ReadingState::Idle;
}

bool ReaderMediaPlayer::canGoPrevious() const
{
    return m_window.reading.state() != ReadingState::Idle;
}

// Asking to play while already reading does nothing; a bare toggle would pause instead.
void ReaderMediaPlayer::play()
{
    switch (m_window.reading.state()) {
    case ReadingState::Idle:
        m_window.readFromHere();
        break;
    case ReadingState::Paused:
        m_window.togglePause();
        break;
    case ReadingState::Reading:
        break;
    }
}

// The check keeps a second pause request from resuming the reading.
void ReaderMediaPlayer::pause()
{
    if (m_window.reading.state() == ReadingState::Reading)
        m_window.togglePause();
}

void ReaderMediaPlayer::playPause()
{
    if (m_window.reading.state() == ReadingState::Idle)
        m_window.readFromHere();
    else
        m_window.togglePause();
}

void ReaderMediaPlayer::stop()
{
    if (m_window.reading.state() != ReadingState::Idle)
        m_window.stop();
}

// A track skip moves by one sentence, not to another text or chapter.
void ReaderMediaPlayer::next()
{
    m_window.listening.run(ListeningCommands::Command::NextSentence);
}

void ReaderMediaPlayer::previous()
{
    m_window.listening.run(ListeningCommands::Command::PreviousSentence);
}

void ReaderMediaPlayer::raise()
{
    m_window.raise();
}
