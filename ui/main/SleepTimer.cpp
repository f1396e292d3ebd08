/*
 * Holds one pending stop for the reading, set off either by a single-shot clock or by a word heard
 * at or past a chapter's end. Both paths meet in expire(), which resets the mode before it asks
 * for the stop. Changes of mode go through set(), which brings the timers, the menu's check marks
 * and the status notice into line together. A second, repeating timer just rewrites the minutes
 * left.
 */
#include "SleepTimer.h"

#include "ChapterNavigator.h"
#include "StatusLine.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include <cmath>

namespace {

struct Choice
{
    SleepTimer::Mode mode;
    const char *caption;
    int minutes;
};

const Choice choices[] = {
    {SleepTimer::Mode::EndOfChapter, "本章读完后停止", 0},
    {SleepTimer::Mode::Minutes15, "15 分钟后停止", 15},
    {SleepTimer::Mode::Minutes30, "30 分钟后停止", 30},
    {SleepTimer::Mode::Minutes60, "60 分钟后停止", 60},
    {SleepTimer::Mode::Off, "不定时", 0},
};

// Gives 0 for the modes without a clock, which set() takes as no timer to start.
int minutesOf(SleepTimer::Mode mode)
{
    for (const Choice &choice : choices) {
        if (choice.mode == mode)
            return choice.minutes;
    }
    return 0;
}

} // namespace

SleepTimer::SleepTimer(ReadingController &reading, StatusLine &statusLine,
                       ChapterNavigator &chapters, QObject *parent)
    : QObject(parent)
    , m_reading(reading)
    , m_statusLine(statusLine)
    , m_chapters(chapters)
    , m_menu(std::make_unique<QMenu>(tr("定时停止")))
    , m_choices(new QActionGroup(this))
{
    m_menu->setObjectName(QStringLiteral("sleepTimerMenu"));
    for (const Choice &choice : choices) {
        QAction *action = m_menu->addAction(QString::fromUtf8(choice.caption));
        action->setCheckable(true);
        action->setChecked(choice.mode == Mode::Off);
        action->setData(QVariant::fromValue(choice.mode));
        m_choices->addAction(action);
        // triggered comes from the user's choice and not from setChecked(), so set() can move the
        // check marks without calling itself.
        connect(action, &QAction::triggered, this, [this, mode = choice.mode] { set(mode); });
    }
    m_deadline.setSingleShot(true);
    // A coarse timer may be off by 5 %: three minutes in an hour.
    m_deadline.setTimerType(Qt::PreciseTimer);
    connect(&m_deadline, &QTimer::timeout, this, &SleepTimer::expire);
    connect(&m_tick, &QTimer::timeout, this, &SleepTimer::showStatus);
    connect(&reading, &ReadingController::wordSpoken, this,
            [this](int offset, int) { wordHeard(offset); });
    // A new reading (a chapter chosen, read from here) has a chapter of its own.
    connect(&reading, &ReadingController::stateChanged, this, [this](ReadingState state) {
        if (state == ReadingState::Idle)
            m_chapterEnd = -1;
    });
}

// Defined here, where QMenu is a complete type, because the unique_ptr has to delete it.
SleepTimer::~SleepTimer() = default;

void SleepTimer::set(Mode mode)
{
    m_mode = mode;
    m_deadline.stop();
    m_tick.stop();
    // Forgotten with every choice, so choosing the chapter's end again takes the end of the
    // chapter then being read.
    m_chapterEnd = -1;
    for (QAction *action : m_choices->actions())
        action->setChecked(action->data().value<Mode>() == mode);
    if (const int minutes = minutesOf(mode)) {
        m_deadline.start(m_minute * minutes);
        // Twice a minute, so the number shown lags by about half a minute at most.
        m_tick.start(m_minute / 2);
    }
    if (mode == Mode::Off)
        m_statusLine.clearNotice(StatusLine::Notice::SleepTimer);
    else
        showStatus();
}

QString SleepTimer::statusText() const
{
    if (m_mode == Mode::EndOfChapter)
        return QStringLiteral("定时停止：本章读完后");
    const auto left = std::chrono::milliseconds(m_deadline.remainingTime());
    // Rounded up: 14.5 minutes left are told as 15, and the last moments as 1.
    const int minutes = int(std::ceil(double(left.count()) / double(m_minute.count())));
    return QStringLiteral("定时停止：%1 分钟后").arg(qMax(1, minutes));
}

void SleepTimer::showStatus()
{
    if (m_mode != Mode::Off)
        m_statusLine.setNotice(StatusLine::Notice::SleepTimer, statusText());
}

void SleepTimer::wordHeard(int offset)
{
    if (m_mode != Mode::EndOfChapter)
        return;
    // The first word after the choice fixes the end and cannot itself stop the reading. With an
    // end of 1200, a later word at 1150 passes and one at 1200 expires the timer.
    if (m_chapterEnd < 0) {
        m_chapterEnd = m_chapters.endOf(offset);
        return;
    }
    if (offset >= m_chapterEnd)
        expire();
}

// set(Mode::Off) clears the timer's notice, so the stopped notice has to be set after it. With
// nothing being read the timer just switches off, with no signal and no notice.
void SleepTimer::expire()
{
    set(Mode::Off);
    if (m_reading.state() == ReadingState::Idle)
        return;
    Q_EMIT stopRequested();
    // Told until the next reading, for whoever wakes to find it stopped.
    m_statusLine.setNotice(StatusLine::Notice::SleepTimer, kStopped,
                           StatusLine::Lifetime::UntilNextReading);
}
