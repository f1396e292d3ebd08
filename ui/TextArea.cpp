#include "TextArea.h"

#include "LongParagraphs.h"
#include "Skin.h"
#include "SpokenTextAnchor.h"
#include "TextEditor.h"
#include "UnbrokenRuns.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>

#include <optional>

namespace ui {

namespace {

constexpr auto kUsualWrap = QTextOption::WrapAtWordBoundaryOrAnywhere;

QTextOption::WrapMode wrapFor(QStringView text)
{
    return hasUnbrokenRun(text) ? QTextOption::WrapAnywhere : kUsualWrap;
}

constexpr QChar kLineSeparator = QChar::LineSeparator;
constexpr QChar kParagraphSeparator = QChar::ParagraphSeparator;

// A line break inside a block (U+2028) would be one character in the document
// but a CR LF in Text, and the offsets would drift; every line break becomes a
// block of its own instead.
QString withoutLineSeparators(QString text)
{
    return text.replace(kLineSeparator, u'\n');
}

// The document's block separators as CR LF, in one pass over the text, and
// where each block starts in the document on the way when asked. The text of
// a 50 MB novel is taken this way as 朗读 is pressed: a copy a line, or a
// second walk over the document's blocks, held the window up for 50 ms more.
// The separators at `continuing` (ascending) go: they only cut a long
// paragraph into blocks; textStarts then says where each block starts in
// the text made.
QString withCrLfLines(const QString &raw, QList<int> *blockStarts = nullptr,
                      const QList<int> &continuing = {}, QList<int> *textStarts = nullptr)
{
    const qsizetype breaks = raw.count(kParagraphSeparator);
    if (blockStarts) {
        blockStarts->clear();
        blockStarts->reserve(breaks + 1);
        blockStarts->append(0);
    }
    if (textStarts) {
        textStarts->clear();
        if (!continuing.isEmpty()) {
            textStarts->reserve(breaks + 1);
            textStarts->append(0);
        }
    }
    if (breaks == 0)
        return raw;
    const qsizetype gone = std::count_if(continuing.cbegin(), continuing.cend(), [&](int at) {
        return at >= 0 && at < raw.size() && raw.at(at) == kParagraphSeparator;
    });
    QString out(raw.size() + breaks - 2 * gone, Qt::Uninitialized);
    char16_t *const outStart = reinterpret_cast<char16_t *>(out.data());
    char16_t *to = outStart;
    const char16_t *const from = reinterpret_cast<const char16_t *>(raw.utf16());
    auto nextContinuing = continuing.cbegin();
    for (qsizetype i = 0, n = raw.size(); i < n; ++i) {
        const char16_t c = from[i];
        if (c != kParagraphSeparator.unicode()) {
            *to++ = c;
            continue;
        }
        while (nextContinuing != continuing.cend() && *nextContinuing < i)
            ++nextContinuing;
        if (nextContinuing == continuing.cend() || *nextContinuing != i) {
            *to++ = u'\r';
            *to++ = u'\n';
        }
        if (blockStarts)
            blockStarts->append(int(i + 1));
        if (textStarts && !continuing.isEmpty())
            textStarts->append(int(to - outStart));
    }
    return out;
}

} // namespace

// The largest part of a text being read taken in one event-loop turn: about a
// millisecond's work.
constexpr int kLargestSpokenPart = 1 << 18;

struct TextArea::Private
{
    TextEditor *edit = nullptr;
    QColor textColor;
    SpokenTextAnchor spokenText;
    // The blocks that only cut a long paragraph: in Text they are no line break.
    mutable longparagraphs::ContinuingBlocks continuing;
    // The rest of the text being read, taken part by part: document positions,
    // moved by every edit since.
    struct Taking
    {
        bool active = false;
        int next = 0; // where the next part starts
        int end = -1; // where the text ends; -1: at the document's end
        int textOffset = 0; // of the next part, in units of the text being read
        int units = 0; // the next part's length at most
        // The text of the one long line the parts are being taken from, at
        // longLinePosition (-1: none): copied once for all its parts.
        QString longLine;
        int longLinePosition = -1;
    } taking;

    // The document's text from one position to another, block separators as
    // U+2029. Without a cursor: a cursor placed inside a line lays the whole
    // line out, which in a line of millions of characters takes a second.
    QString textBetween(int from, int to)
    {
        QString out;
        out.reserve(to - from);
        for (QTextBlock block = shown().findBlock(from); block.isValid() && block.position() < to;
             block = block.next()) {
            const int position = block.position();
            const int contentEnd = position + block.length() - 1;
            const int start = qMax(from, position);
            const int stop = qMin(to, contentEnd);
            if (stop > start) {
                if (block.length() <= kLargestSpokenPart) {
                    out += QStringView(block.text()).sliced(start - position, stop - start);
                } else {
                    if (taking.longLinePosition != position) {
                        taking.longLine = block.text();
                        taking.longLinePosition = position;
                    }
                    out += QStringView(taking.longLine).sliced(start - position, stop - start);
                }
            }
            if (contentEnd < to)
                out += kParagraphSeparator;
        }
        return out;
    }
    // The highlighted word; a document cursor, so it moves with the edits.
    QTextCursor spoken;
    bool followSpoken = true;
    // Set while a change of format goes on: it reports itself as an edit of
    // the same length, but moves no text.
    bool changingFormat = false;
    // Set while setText puts a whole new text in: that is no edit of the user's.
    bool replacingText = false;

    // A replacement in steps: the part of the new text still to go in, and
    // what the editor had before, to put back if it is cancelled.
    struct Replacement
    {
        QString rest;
        QList<int> cuts; // of rest's long lines, ascending
        std::unique_ptr<QTextDocument> previous;
        QTextOption::WrapMode previousWrap = kUsualWrap;
        bool wasReadOnly = false;
        // The user's caret and selection in the old text, in units of text().
        int selectionStart = 0;
        int selectionLength = 0;
    };
    std::optional<Replacement> replacement;

    QTextDocument *doc() const { return edit->document(); }

    // Each block before a position adds one character in Text: its CR LF is
    // two there and one separator in the document. A block that continues a
    // long paragraph takes one away: its separator is nothing there.
    int toText(int docPos) const
    {
        const int number = doc()->findBlock(docPos).blockNumber();
        return docPos + number - 2 * continuing.countUpTo(*doc(), number);
    }
    // Where block `number` starts in Text.
    int textStartOf(int number) const
    {
        return doc()->findBlockByNumber(number).position() + number
            - 2 * continuing.countUpTo(*doc(), number);
    }

    int textLength() const { return lengthOf(*doc()); }
    int lengthOf(const QTextDocument &d) const
    {
        return d.characterCount() - 1 + d.blockCount() - 1 - 2 * continuing.count(d);
    }
    // The whole text of a document as Text, and where its blocks start.
    QString wholeText(const QTextDocument &d, QList<int> *blockStarts = nullptr,
                      QList<int> *textStarts = nullptr, int *rawLength = nullptr) const
    {
        const QString raw = d.toRawText();
        if (rawLength)
            *rawLength = int(raw.size());
        return withCrLfLines(raw, blockStarts, continuing.separatorsIn(d, 0, int(raw.size())),
                             textStarts);
    }
    // The text of a cursor's selection as Text.
    QString selectedTextOf(const QTextCursor &c) const
    {
        return withCrLfLines(c.selectedText(), nullptr,
                             continuing.separatorsIn(*doc(), c.selectionStart(), c.selectionEnd()));
    }

    // Until a replacement is whole, the text on screen, and the one a reading
    // or a command takes, is the old one.
    const QTextDocument &shown() const { return replacement ? *replacement->previous : *doc(); }

    // The document position of an offset into Text. `end` says which way an
    // offset in the middle of a CR LF or of a surrogate pair goes: a start
    // moves before it, an end after it, so a selection never holds half a
    // line break or half a character.
    int toDocument(int textPos, bool end) const
    {
        textPos = qBound(0, textPos, textLength());
        // The last block whose first character in Text is at or before textPos.
        int low = 0;
        int high = doc()->blockCount() - 1;
        while (low < high) {
            const int mid = low + (high - low + 1) / 2;
            if (textStartOf(mid) <= textPos)
                low = mid;
            else
                high = mid - 1;
        }
        const QTextBlock block = doc()->findBlockByNumber(low);
        const int contentLength = block.length() - 1;
        const int inBlock = textPos - textStartOf(low);
        if (inBlock > contentLength) // on the LF of a CR LF
            return block.position() + (end ? block.length() : contentLength);
        int pos = block.position() + inBlock;
        if (inBlock > 0 && inBlock < contentLength && doc()->characterAt(pos).isLowSurrogate()
            && doc()->characterAt(pos - 1).isHighSurrogate())
            pos += end ? 1 : -1;
        return pos;
    }

    void select(int anchor, int position)
    {
        QTextCursor c = edit->textCursor();
        c.setPosition(anchor);
        c.setPosition(position, QTextCursor::KeepAnchor);
        edit->setTextCursor(c);
        edit->ensureCursorVisible();
    }

    // The words being read move with every edit of the document's text.
    void followEdits(TextArea *area)
    {
        QObject::connect(doc(), &QTextDocument::contentsChange, edit,
                         [this, area](int position, int removed, int added) {
                             continuing.invalidate(); // a block's mark is its format
                             if (changingFormat)
                                 return;
                             editedText(position, removed, added);
                             if (replacingText)
                                 endTaking();
                             else {
                                 wrapAnywhereIfRunAround(position, added);
                                 Q_EMIT area->textEdited();
                             }
                         });
    }

    // The text being read and its parts still to take move with the edit.
    // Text put in where the next part starts was typed after what was taken,
    // and is read with the next part.
    void editedText(int position, int removed, int added)
    {
        spokenText.edited(position, removed, added);
        taking.longLine.clear();
        taking.longLinePosition = -1;
        if (!taking.active)
            return;
        const int editEnd = position + removed;
        const auto move = [&](int &at) {
            if (at >= editEnd && at > position)
                at += added - removed;
            else if (at > position)
                at = position;
        };
        move(taking.next);
        if (taking.end >= 0)
            move(taking.end);
    }

    // A whole new text was put in: the text being read ends with what was taken of it.
    void endTaking()
    {
        if (taking.active)
            taking.end = taking.next;
    }

    // An edit can make a run too long to be wrapped at word boundaries;
    // only the neighbourhood of the change can hold the new run, so a key
    // press in a long paragraph costs a look at a few thousand characters.
    void wrapAnywhereIfRunAround(int position, int added)
    {
        if (edit->wordWrapMode() == QTextOption::WrapAnywhere)
            return;
        const QTextBlock block = doc()->findBlock(position);
        if (block.length() <= kLongestWrappedRun)
            return;
        const int from = qMax(block.position(), position - int(kLongestWrappedRun));
        const int to =
            qMin(block.position() + block.length() - 1, position + added + int(kLongestWrappedRun));
        QTextCursor range(doc());
        range.setPosition(from);
        range.setPosition(to, QTextCursor::KeepAnchor);
        if (hasUnbrokenRun(range.selectedText()))
            edit->setWordWrapMode(QTextOption::WrapAnywhere);
    }

    void showSpoken()
    {
        QList<QTextEdit::ExtraSelection> selections;
        if (spoken.hasSelection()) {
            QTextEdit::ExtraSelection word;
            word.cursor = spoken;
            word.format.setBackground(edit->palette().brush(QPalette::Highlight));
            word.format.setForeground(edit->palette().brush(QPalette::HighlightedText));
            selections.append(word);
        }
        edit->setExtraSelections(selections);
        edit->setSpokenWord(spoken);
    }

    // Scrolls the least that brings the line of the word's end into view, as
    // the caret at the end of a selection would be; the caret itself stays.
    // The vertical bar counts visual lines, as QTextBlock::firstLineNumber does.
    void scrollIntoView(const QTextCursor &word)
    {
        const int end = word.selectionEnd();
        const QTextBlock block = doc()->findBlock(end);
        doc()->documentLayout()->blockBoundingRect(block); // lays the block out
        const QTextLine line = block.layout()->lineForTextPosition(end - block.position());
        const int wordLine = block.firstLineNumber() + (line.isValid() ? line.lineNumber() : 0);
        QScrollBar *bar = edit->verticalScrollBar();
        const int lineHeight = qMax(1, edit->fontMetrics().lineSpacing());
        const int margin = int(doc()->documentMargin());
        const int visibleLines = qMax(1, (edit->viewport()->height() - 2 * margin) / lineHeight);
        if (wordLine < bar->value()) {
            bar->setValue(wordLine);
        } else if (wordLine >= bar->value() + visibleLines) {
            bar->setValue(wordLine - visibleLines + 1);
            // Once in view its rectangle is exact: a line cut off at the
            // bottom takes one step more.
            QTextCursor at(doc());
            at.setPosition(end);
            if (edit->cursorRect(at).bottom() > edit->viewport()->rect().bottom())
                bar->setValue(bar->value() + 1);
        }
    }

    template<typename Change>
    void changeFont(Change change)
    {
        QFont f = edit->font();
        change(f);
        edit->setFont(f);
    }
};

TextArea::TextArea(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<Private>())
{
    d->edit = new TextEditor(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->edit);
    setFocusProxy(d->edit);
    // A text going in in steps is told once, when it is whole.
    connect(d->edit, &QPlainTextEdit::textChanged, this, [this] {
        if (!d->replacement)
            Q_EMIT textChanged();
    });
    d->followEdits(this);
}

TextArea::~TextArea() = default;

void TextArea::setWordFinder(WordFinder finder)
{
    d->edit->setWordFinder(std::move(finder));
}

QPlainTextEdit *TextArea::editor() const
{
    return d->edit;
}

QString TextArea::text() const
{
    // The raw text keeps every character as typed (toPlainText would turn
    // no-break spaces into spaces); only the block separators become CR LF.
    return d->wholeText(d->shown());
}

void TextArea::setText(const QString &text)
{
    // The document takes CR LF, a lone CR or LF and U+2029 each as one line break.
    const longparagraphs::CutText cut = longparagraphs::cut(withoutLineSeparators(text));
    {
        const QScopedValueRollback replacing(d->replacingText, true);
        // Before the text goes in, so that it is laid out once.
        d->edit->setWordWrapMode(wrapFor(text));
        d->edit->setPlainText(cut.text);
        QTextDocument &document = *d->doc();
        longparagraphs::setMayContinue(document, false);
        if (!cut.cuts.isEmpty()) {
            // Marking the cuts is no edit the user could take back.
            const QScopedValueRollback formatting(d->changingFormat, true);
            document.setUndoRedoEnabled(false);
            longparagraphs::markCuts(document, 0, cut.cuts);
            document.setUndoRedoEnabled(true);
        }
    }
    Q_EMIT textReplaced();
}

TextArea::PreparedText TextArea::prepareText(QString text)
{
    const QTextOption::WrapMode wrap = wrapFor(text);
    longparagraphs::CutText cut = longparagraphs::cut(withoutLineSeparators(std::move(text)));
    return {std::move(cut.text), wrap, std::move(cut.cuts)};
}

void TextArea::beginReplacing(PreparedText text)
{
    if (d->replacement)
        cancelReplacing();
    Private::Replacement r;
    r.rest = std::move(text.text);
    r.cuts = std::move(text.cuts);
    r.previousWrap = d->edit->wordWrapMode();
    r.wasReadOnly = d->edit->isReadOnly();
    r.selectionStart = selectionStart();
    r.selectionLength = selectionLength();
    // Kept whole, whoever made it: the editor deletes the document it made
    // itself when given another.
    r.previous.reset(d->doc());
    r.previous->setParent(nullptr);
    d->spoken = QTextCursor();
    d->showSpoken();

    auto *document = new QTextDocument(d->edit);
    document->setDocumentLayout(new QPlainTextDocumentLayout(document));
    document->setDefaultFont(d->edit->font());
    document->setUndoRedoEnabled(false);
    // Before the text goes in, so that it is laid out once.
    d->edit->setWordWrapMode(text.wrap);
    d->edit->setReadOnly(true);
    // The old text stays on screen until the new one is whole: it goes in
    // from its end, and its top would run backwards through the book.
    d->edit->viewport()->setUpdatesEnabled(false);
    d->replacement = std::move(r);
    d->edit->setDocument(document);
    d->continuing.invalidate();
}

bool TextArea::replaceStep()
{
    if (!d->replacement)
        return false;
    // About 10 ms of the window's time a piece; cut after a line end, so that
    // neither a CR LF nor a line's layout is split between two pieces (a
    // line without an end goes in whole). A long line was cut into lines of
    // a block each beforehand, and goes in a few of them at a time.
    constexpr qsizetype kPieceChars = 256 * 1024;
    QString &rest = d->replacement->rest;
    qsizetype cut = 0;
    if (rest.size() > kPieceChars) {
        const qsizetype lf = rest.lastIndexOf(u'\n', rest.size() - kPieceChars - 1);
        cut = lf < 0 ? 0 : lf + 1;
    }
    QString piece;
    if (cut == 0) {
        piece = std::exchange(rest, QString());
    } else {
        piece = rest.sliced(cut);
        rest.truncate(cut);
        rest.squeeze(); // gives the memory of the piece back at once
    }
    QList<int> &cuts = d->replacement->cuts;
    QList<int> pieceCuts;
    while (!cuts.isEmpty() && cuts.last() >= cut)
        pieceCuts.prepend(int(cuts.takeLast() - cut));
    // The piece goes in at the start: its blocks take the first block's
    // format, which no cut has marked (nothing comes before it yet).
    QTextCursor(d->doc()).insertText(piece);
    longparagraphs::markCuts(*d->doc(), 0, pieceCuts);
    d->continuing.invalidate();
    if (!rest.isEmpty())
        return true;

    Private::Replacement done = std::move(*d->replacement);
    d->replacement.reset();
    d->doc()->setUndoRedoEnabled(true);
    d->edit->setReadOnly(done.wasReadOnly);
    d->edit->setTextCursor(QTextCursor(d->doc()));
    d->edit->viewport()->setUpdatesEnabled(true);
    // To the words being read, the whole text was replaced: nothing more of
    // it is taken.
    d->editedText(0, done.previous->characterCount(), d->doc()->characterCount());
    d->endTaking();
    done.previous.reset();
    d->followEdits(this);
    Q_EMIT textChanged();
    Q_EMIT textReplaced();
    return false;
}

void TextArea::cancelReplacing()
{
    if (!d->replacement)
        return;
    Private::Replacement &r = *d->replacement;
    QTextDocument *const partial = d->doc();
    d->edit->setWordWrapMode(r.previousWrap);
    r.previous->setParent(d->edit);
    d->edit->setDocument(r.previous.release());
    delete partial;
    d->continuing.invalidate();
    const bool wasReadOnly = r.wasReadOnly;
    d->replacement.reset(); // not before: the old text is no change to the rest of the window
    d->edit->setReadOnly(wasReadOnly);
    d->edit->viewport()->setUpdatesEnabled(true);
}

bool TextArea::isReplacing() const
{
    return d->replacement.has_value();
}

void TextArea::clearText()
{
    {
        const QScopedValueRollback replacing(d->replacingText, true);
        QTextCursor all(d->doc());
        all.select(QTextCursor::Document);
        all.removeSelectedText();
    }
    Q_EMIT textReplaced();
}

bool TextArea::undo()
{
    if (!d->doc()->isUndoAvailable())
        return false;
    d->edit->undo();
    return true;
}

int TextArea::textLength() const
{
    return d->lengthOf(d->shown());
}

int TextArea::selectionStart() const
{
    if (d->replacement)
        return d->replacement->selectionStart;
    return d->toText(d->edit->textCursor().selectionStart());
}

void TextArea::setSelectionStart(int start)
{
    const int pos = d->toDocument(start, false);
    d->select(pos, pos);
}

void TextArea::showAtTop(int offset)
{
    const int pos = d->toDocument(offset, false);
    QTextCursor c = d->edit->textCursor();
    c.setPosition(pos);
    d->edit->setTextCursor(c);
    const QTextBlock block = d->doc()->findBlock(pos);
    d->doc()->documentLayout()->blockBoundingRect(block); // lays the block out
    const QTextLine line = block.layout()->lineForTextPosition(pos - block.position());
    // The vertical bar counts visual lines.
    d->edit->verticalScrollBar()->setValue(block.firstLineNumber()
                                           + (line.isValid() ? line.lineNumber() : 0));
    d->edit->ensureCursorVisible();
}

int TextArea::selectionLength() const
{
    if (d->replacement)
        return d->replacement->selectionLength;
    const QTextCursor c = d->edit->textCursor();
    return d->toText(c.selectionEnd()) - d->toText(c.selectionStart());
}

void TextArea::setSelectionLength(int length)
{
    const int anchor = d->edit->textCursor().selectionStart();
    const int end = d->toText(anchor) + qMax(0, length);
    d->select(anchor, d->toDocument(end, true));
}

QString TextArea::selectedText() const
{
    return d->selectedTextOf(d->edit->textCursor());
}

QString TextArea::anchorSpokenText()
{
    QList<int> blockStarts;
    QList<int> textStarts;
    int length = 0;
    QString text = d->wholeText(d->shown(), &blockStarts, &textStarts, &length);
    d->spokenText.anchor(std::move(blockStarts), length, std::move(textStarts));
    d->taking = {};
    return text;
}

TextArea::SpokenPart TextArea::beginSpokenText(int offset, int length, int firstPartUnits)
{
    if (d->replacement) {
        // The text shown is not the editor's document: taken whole, as it is
        // for a command.
        const QString whole = anchorSpokenText();
        offset = qBound(0, offset, int(whole.size()));
        return {whole.sliced(offset,
                             length < 0 ? whole.size() - offset
                                        : qMin<qsizetype>(length, whole.size() - offset)),
                offset, true};
    }
    d->spokenText.restart();
    const int start = d->toDocument(offset, false);
    d->taking = {};
    d->taking.active = true;
    d->taking.next = start;
    d->taking.end = length < 0 ? -1 : d->toDocument(offset + length, true);
    d->taking.textOffset = d->toText(start);
    d->taking.units = qMax(1, firstPartUnits);
    return nextSpokenText();
}

TextArea::SpokenPart TextArea::nextSpokenText()
{
    Private::Taking &t = d->taking;
    if (!t.active)
        return {QString(), t.textOffset, true};
    // While another text goes in, the one being read is still the one shown.
    const QTextDocument &document = d->shown();
    const int documentEnd = document.characterCount() - 1;
    const int end = t.end < 0 ? documentEnd : qMin(t.end, documentEnd);
    const int from = qMin(t.next, end);
    int to = from + qMin(t.units, end - from);
    // A character is never split between two parts.
    if (to < end && to > from + 1 && document.characterAt(to - 1).isHighSurrogate())
        --to;
    const QString raw = d->textBetween(from, to);
    QList<int> blockStarts;
    QList<int> textStarts;
    SpokenPart part {withCrLfLines(raw, &blockStarts,
                                   d->continuing.separatorsIn(document, from, to), &textStarts),
                     t.textOffset, to >= end};
    d->spokenText.anchorPart(t.textOffset, from, std::move(blockStarts), int(raw.size()),
                             std::move(textStarts));
    t.textOffset += int(part.text.size());
    t.next = to;
    t.units = qMin(t.units * 2, kLargestSpokenPart);
    t.active = !part.last;
    if (part.last)
        t.longLine.clear();
    return part;
}

void TextArea::showSpokenWord(int offset, int length)
{
    if (d->replacement)
        return; // the text the word is in is going
    if (!d->spokenText.isAnchored())
        anchorSpokenText();
    d->spoken = QTextCursor();
    if (const auto range = d->spokenText.find(offset, length)) {
        d->spoken = QTextCursor(d->doc());
        d->spoken.setPosition(range->start);
        d->spoken.setPosition(range->end, QTextCursor::KeepAnchor);
    }
    d->showSpoken();
    if (d->followSpoken)
        scrollToSpokenWord();
    Q_EMIT spokenWordChanged();
}

void TextArea::endSpokenWord()
{
    if (d->spoken.hasSelection()) {
        QTextCursor caret = d->edit->textCursor();
        caret.setPosition(d->spoken.selectionStart());
        d->edit->setTextCursor(caret);
    }
    const bool shown = !d->spoken.isNull();
    d->spoken = QTextCursor();
    d->showSpoken();
    if (shown)
        Q_EMIT spokenWordChanged();
}

int TextArea::spokenWordStart() const
{
    return d->spoken.hasSelection() ? d->toText(d->spoken.selectionStart()) : -1;
}

int TextArea::spokenWordLength() const
{
    if (!d->spoken.hasSelection())
        return 0;
    return d->toText(d->spoken.selectionEnd()) - d->toText(d->spoken.selectionStart());
}

QString TextArea::spokenWordText() const
{
    return d->selectedTextOf(d->spoken);
}

bool TextArea::followsSpokenWord() const
{
    return d->followSpoken;
}

void TextArea::setFollowsSpokenWord(bool follow)
{
    d->followSpoken = follow;
}

void TextArea::scrollToSpokenWord()
{
    if (d->spoken.hasSelection())
        d->scrollIntoView(d->spoken);
}

bool TextArea::isOffsetVisible(int offset) const
{
    QTextCursor c(d->doc());
    c.setPosition(d->toDocument(offset, false));
    return d->edit->viewport()->rect().intersects(d->edit->cursorRect(c));
}

void TextArea::setSelectionColor(const QColor &color)
{
    QTextCharFormat format;
    format.setForeground(color);
    d->changingFormat = true;
    const auto done = qScopeGuard([this] { d->changingFormat = false; });
    d->edit->mergeCurrentCharFormat(format);
}

QColor TextArea::textColor() const
{
    return d->textColor;
}

void TextArea::setTextColor(const QColor &color)
{
    // The editor's own colour, not a format on each character: it holds for
    // any document the editor is given, and costs nothing on a novel.
    if (!color.isValid())
        return;
    d->textColor = color;
    Skin::setTextColor(*d->edit, color);
}

QString TextArea::fontName() const
{
    return d->edit->font().family();
}

void TextArea::setFontName(const QString &name)
{
    d->changeFont([&](QFont &f) { f.setFamily(name); });
}

double TextArea::fontSize() const
{
    return d->edit->font().pointSizeF();
}

void TextArea::setFontSize(double points)
{
    d->changeFont([&](QFont &f) { f.setPointSizeF(points); });
}

bool TextArea::fontBold() const
{
    return d->edit->font().bold();
}

void TextArea::setFontBold(bool bold)
{
    d->changeFont([&](QFont &f) { f.setBold(bold); });
}

bool TextArea::fontItalic() const
{
    return d->edit->font().italic();
}

void TextArea::setFontItalic(bool italic)
{
    d->changeFont([&](QFont &f) { f.setItalic(italic); });
}

bool TextArea::fontUnderline() const
{
    return d->edit->font().underline();
}

void TextArea::setFontUnderline(bool underline)
{
    d->changeFont([&](QFont &f) { f.setUnderline(underline); });
}

void TextArea::focusEditor()
{
    d->edit->setFocus(Qt::OtherFocusReason);
}

} // namespace ui
