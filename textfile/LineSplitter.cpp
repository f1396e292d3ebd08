/*
 * Cuts text into lines with a cursor that next() moves past each line end, and rebuilds text from
 * those lines with uniform ends.
 */
#include "LineSplitter.h"

bool LineSplitter::next(QStringView *line)
{
    if (m_pos >= m_text.size())
        return false;
    const qsizetype cr = m_text.indexOf(u'\r', m_pos);
    const qsizetype end = cr < 0 ? m_text.size() : cr;
    *line = m_text.sliced(m_pos, end - m_pos);
    // Without a CR this lands one past the size, which the >= test above takes as finished.
    m_pos = end + 1;
    if (cr >= 0 && m_pos < m_text.size() && m_text.at(m_pos) == u'\n')
        ++m_pos;
    return true;
}

QString LineSplitter::crlfLines(QStringView text)
{
    QString out;
    out.reserve(text.size() + text.size() / 16 + 2);
    LineSplitter lines(text);
    QStringView line;
    while (lines.next(&line)) {
        out += line;
        out += QLatin1StringView("\r\n");
    }
    return out;
}

QString LineSplitter::crlfLines(QString &&text)
{
    bool crlfOnly = text.isEmpty() || text.endsWith(QLatin1StringView("\r\n"));
    // Steps over each CR LF pair; "a\rb\r\n" stops at index 1, where no LF follows, and is
    // rebuilt.
    for (qsizetype cr = text.indexOf(u'\r'); crlfOnly && cr >= 0; cr = text.indexOf(u'\r', cr + 2))
        crlfOnly = cr + 1 < text.size() && text.at(cr + 1) == u'\n';
    if (crlfOnly)
        return std::move(text);
    return crlfLines(QStringView(text));
}
