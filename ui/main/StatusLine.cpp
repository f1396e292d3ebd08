/*
 * Composes one line of text from the reading, an export and the notices, and writes it to a label.
 * A change to what is shown is stored first and then goes through show(), which rebuilds the whole
 * line and stops there if it came out the same; elide() fits the result to the label's width. An
 * export takes the reading's place on the line, while notices follow either. Positions go to
 * m_pace together with the time from m_clock, and the percentage and seconds left are read back
 * from it.
 */
#include "StatusLine.h"

#include "DurationText.h"
#include "ReadingSpeed.h"

#include <QEvent>
#include <QLabel>
#include <QStringList>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

const QString kPrefix = QStringLiteral("<<<  ");
// Characters of a heading shown: enough for "第一百二十三章" and a few words
// of its title, with room left on the line for a notice beside it.
constexpr qsizetype kHeadingShown = 16;

// Rounds down, so 100 appears only once done reaches total: 999 of 1000 gives 99. A total of zero
// or less gives 0 instead of being divided by.
int percentOf(qsizetype done, qsizetype total)
{
    return total > 0 ? int(std::clamp<qsizetype>(done, 0, total) * 100 / total) : 0;
}

} // namespace

StatusLine::StatusLine(QLabel *label, QObject *parent)
    : QObject(parent)
    , m_label(label)
{
    m_steady.start();
    m_clock = [this] {
        return m_steady.elapsed();
    };
    // Brings the label's resizes, font changes and mouse presses to eventFilter().
    m_label->installEventFilter(this);
    show();
}

QString StatusLine::welcomeText()
{
    return tr("<<<  欢迎使用岚竹听书2.0 ......");
}

void StatusLine::setNotice(Notice kind, const QString &text, Lifetime lifetime)
{
    if (text.isEmpty()) {
        clearNotice(kind);
        return;
    }
    m_notices.insert(kind, {text, lifetime});
    show();
}

void StatusLine::clearNotice(Notice kind)
{
    // Clearing a notice that is not set leaves the line alone, so callers need not check first.
    if (m_notices.remove(kind))
        show();
}

QString StatusLine::notice(Notice kind) const
{
    return m_notices.value(kind).text;
}

void StatusLine::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

void StatusLine::setSpeedFactor(double factor)
{
    // The speed heard before a change of rate says nothing of the one to come.
    if (!qFuzzyCompare(factor, m_speedFactor))
        m_pace.restartSpeed(m_clock());
    m_speedFactor = factor;
    show();
}

void StatusLine::setChapter(const QString &heading)
{
    QString shown = heading.simplified();
    if (shown.size() > kHeadingShown) {
        // One place is kept for the ellipsis: a heading of 20 units is cut to 15 and shown as 16,
        // or cut to 14 if the fifteenth is the first half of a surrogate pair.
        qsizetype cut = kHeadingShown - 1;
        // Never half a character outside the BMP.
        if (shown.at(cut - 1).isHighSurrogate())
            --cut;
        shown = shown.left(cut) + u'…';
    }
    if (shown == m_chapter)
        return;
    m_chapter = shown;
    show();
}

void StatusLine::startReading(qsizetype textLength, qsizetype from)
{
    m_pace.start(textLength, m_clock(), from);
    // erase() returns the entry after the removed one, so the loop steps on by itself only past
    // notices that stay.
    for (auto it = m_notices.begin(); it != m_notices.end();)
        it = it->lifetime == Lifetime::UntilNextReading ? m_notices.erase(it) : std::next(it);
    show();
}

void StatusLine::setReadingState(ReadingState state)
{
    // The pace has to be updated before show(), which reads the percentage and the time left from
    // it.
    m_pace.setPaused(state == ReadingState::Paused, m_clock());
    m_state = state;
    show();
}

void StatusLine::wordSpoken(int offset, int length)
{
    // The word counts as read to its end: offset 100 with length 2 is reported as 102. A negative
    // length adds nothing.
    m_pace.heard(qsizetype(offset) + std::max(length, 0), m_clock());
    show();
}

void StatusLine::startExport(const QString &formatName)
{
    m_exporting = true;
    m_exportFormat = formatName;
    // Drops the percentage of an earlier export before the line is built.
    m_exportPercent = 0;
    show();
}

void StatusLine::exportProgress(int done, int total)
{
    m_exporting = true;
    m_exportPercent = percentOf(done, total);
    show();
}

void StatusLine::finishExport()
{
    m_exporting = false;
    show();
}

QString StatusLine::readingPart() const
{
    const int percent = m_pace.percent();
    // At the voice's normal speed the line reads as it always did.
    const QString speed = qFuzzyCompare(m_speedFactor, 1.0)
        ? QString()
        : u' ' + ReadingSpeed::factorText(m_speedFactor);
    if (m_state == ReadingState::Paused)
        return tr("已暂停%1：已读 %2%").arg(speed).arg(percent);
    // A negative value means there is no estimate, and the time left is then omitted.
    const qint64 left = m_pace.secondsLeft();
    if (left < 0)
        return tr("正在朗读%1：已读 %2%").arg(speed).arg(percent);
    return tr("正在朗读%1：已读 %2%，约剩 %3").arg(speed).arg(percent).arg(ui::durationText(left));
}

void StatusLine::show()
{
    QStringList parts;
    if (m_exporting)
        parts << tr("正在转存%1：已转换 %2%").arg(m_exportFormat).arg(m_exportPercent);
    else if (m_state != ReadingState::Idle) {
        parts << readingPart();
        if (!m_chapter.isEmpty())
            parts << tr("本章：%1").arg(m_chapter);
    }
    for (const Shown &notice : std::as_const(m_notices))
        parts << notice.text;
    // The welcome text says that nothing goes on: a notice takes its room.
    const QString text =
        parts.isEmpty() ? welcomeText() : kPrefix + parts.join(QStringLiteral("  "));
    // Many words can pass without changing the line; the label is then not touched.
    if (text == m_text)
        return;
    m_text = text;
    elide();
}

// Works from the full m_text and not from the label's own text, so a label made wider gets back
// what was cut before. The tool tip is emptied when the whole line fits.
void StatusLine::elide()
{
    const QString shown =
        m_label->fontMetrics().elidedText(m_text, Qt::ElideRight, std::max(1, m_label->width()));
    m_label->setText(shown);
    m_label->setToolTip(shown == m_text ? QString() : m_text);
}

bool StatusLine::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_label) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange)
            elide();
        else if (event->type() == QEvent::MouseButtonPress)
            Q_EMIT clicked();
    }
    // The events are watched, not swallowed, so the label still handles them itself.
    return QObject::eventFilter(watched, event);
}
