/*
 * Shows how far a job has come, as a redrawn bar on a terminal or as separate lines elsewhere. The
 * constructor settles which, and starts the clock that both the time estimate and the redraw limit
 * read. startFile sets the title, progress decides whether output is due and draw builds the bar.
 * finish has to come before other output on the stream, or that would land on the bar's line.
 */
#include "TerminalProgress.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace cli {

namespace {

// Redrawn no more often than this: a terminal over ssh need not carry more.
constexpr qint64 kRedrawMs = 200;

int terminalColumns(std::FILE *stream)
{
    winsize size {};
    if (::ioctl(::fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

// Columns a string takes on a terminal: Chinese characters take two.
int columnsOf(QStringView text)
{
    int columns = 0;
    for (QChar c : text)
        columns += (c.unicode() >= 0x1100 && !c.isLowSurrogate()) ? 2 : 1;
    return columns;
}

// 3725 seconds give 1:02:05, and 75 give 01:15.
QString clock(qint64 seconds)
{
    if (seconds >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(seconds / 3600)
            .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

TerminalProgress::TerminalProgress(std::FILE *stream)
    : m_stream(stream)
    , m_terminal(::isatty(::fileno(stream)) == 1)
{
    m_clock.start();
}

void TerminalProgress::write(const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), m_stream);
    std::fflush(m_stream);
}

QString TerminalProgress::timeLeft(qint64 done, qint64 total) const
{
    // Until a little is done there is nothing to measure by.
    if (done <= 0 || total <= 0 || m_clock.elapsed() < 1000)
        return tr("剩余 --:--");
    // Assumes the rest goes at the average pace so far: 250 of 1000 done in 10 seconds leaves
    // 10000 * 750 / 250 / 1000 = 30 seconds.
    const qint64 seconds = m_clock.elapsed() * (total - done) / done / 1000;
    return tr("剩余 %1").arg(clock(seconds));
}

void TerminalProgress::startFile(int number, int files, const QString &fileName,
                                 const QString &title)
{
    m_title = title;
    if (m_terminal) {
        // Makes the next progress call draw at once, so the new title does not wait out kRedrawMs.
        m_lastDrawn = -1;
        return;
    }
    write(tr("[%1/%2] %3\n").arg(number).arg(files).arg(fileName));
}

void TerminalProgress::progress(qint64 done, qint64 total)
{
    if (total <= 0)
        return;
    if (m_terminal) {
        const qint64 now = m_clock.elapsed();
        if (m_lastDrawn >= 0 && now - m_lastDrawn < kRedrawMs && done < total)
            return;
        m_lastDrawn = now;
        draw(done, total);
        return;
    }
    // Rounded down: 349 of 1000 is tenth 3, printed as 30%. It measures the whole job, so
    // startFile does not reset m_lastTenth.
    const int tenth = int(done * 10 / total);
    if (tenth == m_lastTenth)
        return;
    m_lastTenth = tenth;
    write(QStringLiteral("%1% %2\n").arg(tenth * 10).arg(timeLeft(done, total)));
}

void TerminalProgress::draw(qint64 done, qint64 total)
{
    const int percent = int(done * 100 / total);
    constexpr int barWidth = 24;
    const int filled = int(done * barWidth / total);
    const QString bar = QString(filled, u'#') + QString(barWidth - filled, u'-');
    QString line =
        QStringLiteral("[%1] %2% %3  ").arg(bar).arg(percent, 3).arg(timeLeft(done, total));
    // The chapter's title, cut to what the terminal has room for.
    const int room = terminalColumns(m_stream) - columnsOf(line) - 1;
    // The room leaves one column free to keep the line from wrapping, since \r returns only to the
    // start of the current row.
    QString title = m_title;
    while (!title.isEmpty() && columnsOf(title) > room)
        title.chop(1);
    // The escape sequence at the end clears what a longer earlier line left to the right.
    write(u'\r' + line + title + QStringLiteral("\x1b[K"));
    m_lineOpen = true;
}

void TerminalProgress::finish()
{
    if (m_lineOpen)
        write(QStringLiteral("\n"));
    m_lineOpen = false;
}

} // namespace cli
