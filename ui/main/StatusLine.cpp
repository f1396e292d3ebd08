#include "StatusLine.h"

#include "DurationText.h"

#include <QEvent>
#include <QLabel>
#include <QStringList>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// The speed is measured over this much of the recent reading.
constexpr qint64 kSpeedWindowMs = 30'000;
// And only once this much has been heard, lest the first word's pace decide.
constexpr qint64 kLeastHeardMs = 2'000;

const QString kPrefix = QStringLiteral("<<<  ");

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
    m_label->installEventFilter(this);
    show();
}

QString StatusLine::welcomeText()
{
    return QStringLiteral("<<<  欢迎使用岚竹听书2.0 ......");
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

void StatusLine::startReading(qsizetype textLength)
{
    m_length = textLength;
    m_position = 0;
    m_pausedAt = -1;
    m_samples = {{m_clock(), 0}};
    for (auto it = m_notices.begin(); it != m_notices.end();)
        it = it->lifetime == Lifetime::UntilNextReading ? m_notices.erase(it) : std::next(it);
    show();
}

void StatusLine::setReadingState(ReadingState state)
{
    const qint64 now = m_clock();
    if (state == ReadingState::Paused && m_pausedAt < 0) {
        m_pausedAt = now;
    } else if (state != ReadingState::Paused && m_pausedAt >= 0) {
        // The pause is no part of the speed: the samples move on by its length.
        for (Sample &sample : m_samples)
            sample.time += now - m_pausedAt;
        m_pausedAt = -1;
    }
    m_state = state;
    show();
}

void StatusLine::wordSpoken(int offset, int length)
{
    m_position = std::max<qsizetype>(m_position, qsizetype(offset) + std::max(length, 0));
    const qint64 now = m_clock();
    m_samples.append({now, m_position});
    // Keep one sample older than the window, so that the window is always spanned.
    while (m_samples.size() > 2 && now - m_samples.at(1).time >= kSpeedWindowMs)
        m_samples.removeFirst();
    show();
}

void StatusLine::startExport(const QString &formatName)
{
    m_exporting = true;
    m_exportFormat = formatName;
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

qint64 StatusLine::secondsLeft() const
{
    if (m_samples.size() < 2)
        return -1;
    const Sample &first = m_samples.constFirst();
    const Sample &last = m_samples.constLast();
    const qint64 heardMs = last.time - first.time;
    const qsizetype read = last.position - first.position;
    if (heardMs < kLeastHeardMs || read <= 0)
        return -1;
    const qsizetype left = std::max<qsizetype>(0, m_length - m_position);
    return (qint64(left) * heardMs / read + 999) / 1000;
}

QString StatusLine::readingPart() const
{
    const int percent = percentOf(m_position, m_length);
    if (m_state == ReadingState::Paused)
        return QStringLiteral("已暂停：已读 %1%").arg(percent);
    const qint64 left = secondsLeft();
    if (left < 0)
        return QStringLiteral("正在朗读：已读 %1%").arg(percent);
    return QStringLiteral("正在朗读：已读 %1%，约剩 %2").arg(percent).arg(ui::durationText(left));
}

void StatusLine::show()
{
    QStringList parts;
    if (m_exporting)
        parts << QStringLiteral("正在转存%1：已转换 %2%").arg(m_exportFormat).arg(m_exportPercent);
    else if (m_state != ReadingState::Idle)
        parts << readingPart();
    for (const Shown &notice : std::as_const(m_notices))
        parts << notice.text;
    // The welcome text says that nothing goes on: a notice takes its room,
    // which on the designed window holds little more than one of them.
    const QString text =
        parts.isEmpty() ? welcomeText() : kPrefix + parts.join(QStringLiteral("  "));
    if (text == m_text)
        return;
    m_text = text;
    elide();
}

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
    return QObject::eventFilter(watched, event);
}
