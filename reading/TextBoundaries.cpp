#include "TextBoundaries.h"

#include <algorithm>

namespace {

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar(0x2029);
}

bool isBlank(QChar c)
{
    return c.isSpace() || isLineBreak(c);
}

// Marks that end a sentence wherever they stand.
bool endsSentence(QChar c)
{
    switch (c.unicode()) {
    case u'。':
    case u'！':
    case u'？':
    case u'；':
    case u'…':
    case u'!':
    case u'?':
    case u';':
    case 0xFF0E: // ．
    case 0xFF61: // ｡
        return true;
    default:
        return false;
    }
}

// What closes after a sentence's mark and still belongs to it: 他说：“走吧。”
bool closesAfterEnd(QChar c)
{
    switch (c.unicode()) {
    case u'”':
    case u'’':
    case u'」':
    case u'』':
    case u'）':
    case u'》':
    case u'】':
    case u'"':
    case u'\'':
    case u')':
    case u']':
        return true;
    default:
        return false;
    }
}

} // namespace

int TextBoundaries::skipBlanks(int offset) const
{
    for (int i = std::max(offset, 0); i < m_text.size(); ++i) {
        if (!isBlank(m_text.at(i)))
            return i;
    }
    return -1;
}

bool TextBoundaries::isBoundary(Unit unit, int i) const
{
    if (i <= 0)
        return true;
    if (i > m_text.size())
        return false;
    if (isLineBreak(m_text.at(i - 1)))
        return true;
    if (unit == Unit::Paragraph)
        return false;
    const bool atEnd = i == m_text.size();
    const QChar here = atEnd ? QChar() : m_text.at(i);
    // Inside a run of marks and closers the sentence goes on to the run's end.
    if (!atEnd && (endsSentence(here) || closesAfterEnd(here)))
        return false;
    // A Latin full stop ends a sentence only before a blank: 3.6 and
    // www.baidu.com stay whole.
    if (m_text.at(i - 1) == u'.')
        return atEnd || isBlank(here);
    for (int j = i - 1; j >= 0; --j) {
        const QChar c = m_text.at(j);
        if (endsSentence(c))
            return true;
        if (!closesAfterEnd(c))
            return false;
    }
    return false;
}

int TextBoundaries::lastStart(Unit unit) const
{
    for (int i = int(m_text.size()) - 1; i >= 0; --i) {
        if (!isBlank(m_text.at(i)))
            return start(unit, i);
    }
    return -1;
}

int TextBoundaries::start(Unit unit, int offset) const
{
    offset = std::clamp(offset, 0, int(m_text.size()));
    for (int i = offset; i >= 0; --i) {
        if (isBoundary(unit, i))
            return skipBlanks(i);
    }
    return skipBlanks(0);
}

int TextBoundaries::next(Unit unit, int offset) const
{
    offset = std::clamp(offset, 0, int(m_text.size()));
    for (int i = offset + 1; i <= m_text.size(); ++i) {
        if (!isBoundary(unit, i))
            continue;
        const int first = skipBlanks(i);
        if (first < 0)
            return -1;
        if (first > offset)
            return first;
    }
    return -1;
}

int TextBoundaries::previous(Unit unit, int offset) const
{
    // After the last unit, in the blanks that end the text, "previous" is the last one.
    const int own = start(unit, offset);
    if (own < 0)
        return lastStart(unit);
    for (int i = own - 1; i >= 0; --i) {
        if (!isBoundary(unit, i))
            continue;
        const int first = skipBlanks(i);
        if (first < own)
            return first;
    }
    return own;
}
