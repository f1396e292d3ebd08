#include "TextEditor.h"

#include "LongParagraphs.h"
#include "TextEditorAccessible.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextBlock>

namespace ui {

TextEditor::TextEditor(QWidget *parent)
    : QPlainTextEdit(parent)
{
    TextEditorAccessible::installFactory();
}

void TextEditor::setSpokenWord(const QTextCursor &word)
{
    m_spoken = word;
    if (!QAccessible::isActive() || !m_spoken.hasSelection())
        return;
    QAccessibleTextSelectionEvent event(this, m_spoken.selectionStart(), m_spoken.selectionEnd());
    QAccessible::updateAccessibility(&event);
}

// Qt's own double click selects the word it sees; the finder's word replaces
// it where it has one.
void TextEditor::mouseDoubleClickEvent(QMouseEvent *event)
{
    QPlainTextEdit::mouseDoubleClickEvent(event);
    if (!m_wordFinder || event->button() != Qt::LeftButton)
        return;
    const QTextCursor at = cursorForPosition(event->position().toPoint());
    const QTextBlock block = at.block();
    const auto word = m_wordFinder(block.text(), at.position() - block.position());
    if (!word)
        return;
    QTextCursor selection = textCursor();
    selection.setPosition(block.position() + int(word->first));
    selection.setPosition(block.position() + int(word->second), QTextCursor::KeepAnchor);
    setTextCursor(selection);
}

void TextEditor::keyPressEvent(QKeyEvent *event)
{
    if (deleteAcrossCut(event) || stepOverCut(event))
        return;
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers typing =
        event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    // Qt's Return makes the new block in the format of the caret's: inside a
    // block continuing a long paragraph, that would be no line break at all.
    if (isReturn && typing == Qt::NoModifier && !isReadOnly()
        && longparagraphs::continues(textCursor().block())) {
        insertAtCaret(QStringLiteral("\n"));
        ensureCursorVisible();
        event->accept();
        return;
    }
    // Shift+Return would insert U+2028; a plain Return starts a new line.
    if (isReturn && (event->modifiers() & Qt::ShiftModifier)) {
        QKeyEvent plain(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier,
                        event->text(), event->isAutoRepeat(), ushort(event->count()));
        QPlainTextEdit::keyPressEvent(&plain);
        event->setAccepted(plain.isAccepted());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

namespace {

// Whether the caret stands at a cut of a long paragraph with a character
// beyond it, looking backwards or forwards.
bool atCut(const QTextCursor &at, bool backwards)
{
    const QTextBlock block = at.block();
    const QTextBlock beyond = backwards ? block.previous() : block.next();
    const bool cut = backwards ? at.atBlockStart() && longparagraphs::continues(block)
                               : at.atBlockEnd() && longparagraphs::continues(beyond);
    return cut && beyond.length() > 1;
}

} // namespace

bool TextEditor::deleteAcrossCut(QKeyEvent *event)
{
    const bool backspace = event->key() == Qt::Key_Backspace;
    const bool forward = event->key() == Qt::Key_Delete;
    if ((!backspace && !forward) || (event->modifiers() & ~Qt::ShiftModifier) || isReadOnly())
        return false;
    QTextCursor at = textCursor();
    if (at.hasSelection() || !atCut(at, backspace))
        return false;
    at.beginEditBlock();
    if (backspace) {
        at.deletePreviousChar(); // the cut
        at.deletePreviousChar();
    } else {
        at.deleteChar();
        at.deleteChar();
    }
    at.endEditBlock();
    setTextCursor(at);
    ensureCursorVisible();
    event->accept();
    return true;
}

bool TextEditor::stepOverCut(QKeyEvent *event)
{
    const bool left = event->key() == Qt::Key_Left;
    const bool right = event->key() == Qt::Key_Right;
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    if ((!left && !right) || (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))
        || layoutDirection() == Qt::RightToLeft)
        return false;
    QTextCursor at = textCursor();
    // With a selection, Qt's: it collapses to its side.
    if ((at.hasSelection() && !extend) || !atCut(at, left))
        return false;
    at.movePosition(left ? QTextCursor::PreviousCharacter : QTextCursor::NextCharacter,
                    extend ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor, 2);
    setTextCursor(at);
    ensureCursorVisible();
    event->accept();
    return true;
}

void TextEditor::insertFromMimeData(const QMimeData *source)
{
    // A line break inside a block (U+2028) would drift the offsets: each is
    // a block of its own. A long line pasted is cut as an opened one is.
    if (source->hasText())
        insertAtCaret(source->text());
}

void TextEditor::insertAtCaret(const QString &text)
{
    QTextCursor at = textCursor();
    longparagraphs::insertText(at, text);
    setTextCursor(at);
}

QMimeData *TextEditor::createMimeDataFromSelection() const
{
    if (!longparagraphs::mayContinue(*document()))
        return QPlainTextEdit::createMimeDataFromSelection();
    // The cuts of a long paragraph are no line breaks of what is copied.
    const QTextCursor selection = textCursor();
    auto *mime = new QMimeData;
    mime->setText(longparagraphs::plainText(*document(), selection.selectionStart(),
                                            selection.selectionEnd()));
    return mime;
}

} // namespace ui
