#include "TextBuilder.h"

namespace books {

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

bool isSpace(QChar c)
{
    // XML's white space; the ideographic space and no-break space are the text's own.
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// Characters between which a browser drops a source line break rather than
// showing it as a space: Chinese, Japanese and Korean script and punctuation.
bool isWide(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x2E80 && u <= 0xA4CF) || (u >= 0xAC00 && u <= 0xD7A3)
        || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F)
        || (u >= 0xFF00 && u <= 0xFF60) || c.isSurrogate();
}

} // namespace

TextBuilder::TextBuilder(qsizetype maxLength)
    : m_maxLength(maxLength)
{ }

void TextBuilder::append(QStringView text)
{
    if (m_overflowed)
        return;
    if (m_text.size() + text.size() > m_maxLength) {
        m_overflowed = true;
        return;
    }
    m_text.append(text);
}

void TextBuilder::addText(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size()) {
        if (isSpace(text[i])) {
            if (text[i] == u'\n' || text[i] == u'\r')
                m_pendingBreak = true;
            m_pendingSpace = true;
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && !isSpace(text[end]))
            ++end;
        const QStringView word = text.sliced(i, end - i);
        if (m_lineOpen && m_pendingSpace
            && !(m_pendingBreak && isWide(m_text.back()) && isWide(word.front())))
            append(u" ");
        append(word);
        m_lineOpen = true;
        m_pendingSpace = m_pendingBreak = false;
        i = end;
    }
}

void TextBuilder::addPreformatted(QStringView text)
{
    if (m_lineOpen && m_pendingSpace)
        append(u" ");
    m_pendingSpace = m_pendingBreak = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        if (!end && text[i] != u'\n' && text[i] != u'\r')
            continue;
        const QStringView line = text.sliced(start, i - start);
        if (!line.isEmpty()) {
            append(line);
            m_lineOpen = true;
        }
        if (end)
            break;
        // CR LF is one line end.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        append(kLineEnd);
        m_lineOpen = false;
        start = i + 1;
    }
}

void TextBuilder::endParagraph()
{
    m_pendingSpace = m_pendingBreak = false;
    if (!m_lineOpen)
        return;
    append(kLineEnd);
    m_lineOpen = false;
}

void TextBuilder::endSection()
{
    endParagraph();
    if (!m_text.isEmpty() && !m_text.endsWith(QStringLiteral("\r\n\r\n")))
        append(kLineEnd);
}

QString TextBuilder::take()
{
    endParagraph();
    return std::exchange(m_text, QString());
}

} // namespace books
