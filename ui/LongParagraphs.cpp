#include "LongParagraphs.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace ui::longparagraphs {

namespace {

constexpr int kContinuesProperty = QTextFormat::UserProperty + 1;
constexpr char kMayContinue[] = "tingshuMayContinue";
// How far back from kLongestBlock a cut looks for a sentence's end or a space.
constexpr int kLookBack = 2048;

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

bool endsSentence(QChar c)
{
    return QStringView(u"。！？；…!?;").contains(c) || c.isSpace();
}

// Where to cut the line [from, end) of the text first, from <= end - kLongestBlock.
qsizetype cutIn(QStringView text, qsizetype from)
{
    const qsizetype limit = from + kLongestBlock;
    for (qsizetype at = limit; at > limit - kLookBack; --at) {
        if (endsSentence(text[at - 1]))
            return at;
    }
    // Anywhere, but never inside a character or before a mark that belongs
    // to the character before it.
    qsizetype at = limit;
    while (at > from + 1
           && (text[at].isLowSurrogate() || text[at].category() == QChar::Mark_NonSpacing
               || text[at].category() == QChar::Mark_SpacingCombining
               || text[at].category() == QChar::Mark_Enclosing))
        --at;
    return at;
}

} // namespace

CutText cut(QString text)
{
    QList<qsizetype> at;
    qsizetype lineStart = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && !isLineBreak(text[i]))
            continue;
        for (qsizetype from = lineStart; i - from > kLongestBlock;) {
            from = cutIn(text, from);
            at.append(from);
        }
        lineStart = i + 1;
    }
    if (at.isEmpty())
        return {std::move(text), {}};
    // The cuts count positions of the document: a CR LF is one separator
    // there, so it goes in as one LF.
    CutText out;
    out.text.resize(n + at.size());
    out.cuts.reserve(at.size());
    char16_t *const start = reinterpret_cast<char16_t *>(out.text.data());
    char16_t *to = start;
    const char16_t *const from = reinterpret_cast<const char16_t *>(text.utf16());
    auto nextCut = at.cbegin();
    for (qsizetype i = 0; i < n; ++i) {
        if (nextCut != at.cend() && *nextCut == i) {
            out.cuts.append(int(to - start));
            *to++ = u'\n';
            ++nextCut;
        }
        if (from[i] == u'\r' && i + 1 < n && from[i + 1] == u'\n')
            continue;
        *to++ = from[i];
    }
    out.text.truncate(to - start);
    return out;
}

bool continues(const QTextBlock &block)
{
    return block.blockNumber() > 0 && block.blockFormat().boolProperty(kContinuesProperty);
}

void setContinues(const QTextBlock &block, bool continues)
{
    QTextBlockFormat format = block.blockFormat();
    if (format.boolProperty(kContinuesProperty) == continues)
        return;
    if (continues)
        format.setProperty(kContinuesProperty, true);
    else
        format.clearProperty(kContinuesProperty);
    QTextCursor at(block);
    at.setBlockFormat(format);
    if (continues)
        setMayContinue(*at.document(), true);
}

void markCuts(QTextDocument &document, int at, const QList<int> &cuts)
{
    for (const int cut : cuts)
        setContinues(document.findBlock(at + cut + 1), true);
}

bool mayContinue(const QTextDocument &document)
{
    return document.property(kMayContinue).toBool();
}

void setMayContinue(QTextDocument &document, bool may)
{
    document.setProperty(kMayContinue, may);
}

void insertText(QTextCursor &cursor, const QString &text)
{
    const CutText pieces = cut(QString(text).replace(QChar::LineSeparator, u'\n'));
    QTextDocument &document = *cursor.document();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    // A block made by a line break takes the format of the block it is made
    // in: inside a continuing block, that would make the break nothing.
    const QTextBlock block = cursor.block();
    const bool breaksContinuing =
        continues(block) && std::any_of(pieces.text.cbegin(), pieces.text.cend(), isLineBreak);
    if (breaksContinuing)
        setContinues(block, false);
    const int blockAt = block.position();
    const int at = cursor.position();
    cursor.insertText(pieces.text);
    markCuts(document, at, pieces.cuts);
    if (breaksContinuing)
        setContinues(document.findBlock(blockAt), true);
    cursor.endEditBlock();
}

QString plainText(const QTextDocument &document, int from, int to)
{
    QString out;
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        const int position = block.position();
        const int contentEnd = position + block.length() - 1;
        const int start = qMax(from, position);
        const int stop = qMin(to, contentEnd);
        if (stop > start)
            out += QStringView(block.text()).sliced(start - position, stop - start);
        const QTextBlock next = block.next();
        if (contentEnd < to && next.isValid() && !continues(next))
            out += u'\n';
    }
    return out;
}

void ContinuingBlocks::update(const QTextDocument &document)
{
    if (m_document == &document)
        return;
    m_document = &document;
    m_numbers.clear();
    m_positions.clear();
    if (!mayContinue(document))
        return;
    // Blocks next to each other mostly share one format: it is looked at
    // once for each change of it.
    int formatIndex = -1;
    bool formatContinues = false;
    for (QTextBlock block = document.firstBlock().next(); block.isValid(); block = block.next()) {
        if (block.blockFormatIndex() != formatIndex) {
            formatIndex = block.blockFormatIndex();
            formatContinues = block.blockFormat().boolProperty(kContinuesProperty);
        }
        if (formatContinues) {
            m_numbers.append(block.blockNumber());
            m_positions.append(block.position());
        }
    }
}

int ContinuingBlocks::count(const QTextDocument &document)
{
    update(document);
    return int(m_numbers.size());
}

int ContinuingBlocks::countUpTo(const QTextDocument &document, int blockNumber)
{
    update(document);
    return int(std::upper_bound(m_numbers.cbegin(), m_numbers.cend(), blockNumber)
               - m_numbers.cbegin());
}

QList<int> ContinuingBlocks::separatorsIn(const QTextDocument &document, int from, int to)
{
    update(document);
    QList<int> out;
    // A continuing block at p has its separator at p - 1.
    for (auto it = std::upper_bound(m_positions.cbegin(), m_positions.cend(), from);
         it != m_positions.cend() && *it - 1 < to; ++it)
        out.append(*it - 1 - from);
    return out;
}

} // namespace ui::longparagraphs
