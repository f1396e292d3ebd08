#pragma once

#include <QList>
#include <QString>

class QTextBlock;
class QTextCursor;
class QTextDocument;

namespace ui {

// A very long paragraph held as several blocks of the document.
//
// Qt lays out, analyses and shapes a block whole: every paint, caret move and
// click in a one-line novel of 22 M characters looked at all of them, a second
// each. So a paragraph longer than kLongestBlock is cut into blocks of about
// that length. Each block but its first continues the one before: its block
// format says so, and its separator is no line break of the text (nothing in
// text(), where a real one is a CR LF). The mark is part of the block's
// format, so undo and redo bring it back with the block.
//
// On screen a cut starts a new line a little before the wrap would; it goes
// after a sentence's end or a space where one is near.
namespace longparagraphs {

inline constexpr int kLongestBlock = 16 * 1024;

// A text with its long lines cut: a '\n' put in at each of `cuts`
// (ascending positions of those '\n' in `text`, which are the document's
// positions too: its CR LF become LF).
struct CutText
{
    QString text;
    QList<int> cuts;
};
// Cuts each line (between '\n', '\r' or U+2029) longer than kLongestBlock.
// Text without such a line comes back as it is, without a copy.
CutText cut(QString text);

bool continues(const QTextBlock &block);
// Marks the block as continuing the one before, or as starting a line.
void setContinues(const QTextBlock &block, bool continues);
// Marks the blocks that follow each cut, the text having gone in at
// document position `at`; and notes that the document may hold such blocks.
void markCuts(QTextDocument &document, int at, const QList<int> &cuts);
// Whether the document may hold continuing blocks: once it had one, undo can
// bring it back.
bool mayContinue(const QTextDocument &document);
void setMayContinue(QTextDocument &document, bool may);

// Types or pastes plain text at the cursor as one edit: its line breaks start
// lines even inside a continuing block, and its long lines are cut.
void insertText(QTextCursor &cursor, const QString &text);

// The document's text from one position to another, as copied: line breaks
// as LF, the separators of continuing blocks as nothing.
QString plainText(const QTextDocument &document, int from, int to);

// The continuing blocks of a document, found once after each change.
class ContinuingBlocks
{
public:
    // The document's text changed (or it is another document).
    void invalidate() { m_document = nullptr; }
    int count(const QTextDocument &document);
    // How many of the blocks numbered up to blockNumber continue.
    int countUpTo(const QTextDocument &document, int blockNumber);
    // The positions of the separators of continuing blocks in [from, to),
    // relative to from.
    QList<int> separatorsIn(const QTextDocument &document, int from, int to);

private:
    void update(const QTextDocument &document);

    const QTextDocument *m_document = nullptr;
    QList<int> m_numbers; // ascending
    QList<int> m_positions; // of the same blocks
};

} // namespace longparagraphs
} // namespace ui
