#include "TextEditor.h"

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
    // Shift+Return would insert U+2028; a plain Return starts a new line.
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (isReturn && (event->modifiers() & Qt::ShiftModifier)) {
        QKeyEvent plain(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier,
                        event->text(), event->isAutoRepeat(), ushort(event->count()));
        QPlainTextEdit::keyPressEvent(&plain);
        event->setAccepted(plain.isAccepted());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TextEditor::insertFromMimeData(const QMimeData *source)
{
    // A line break inside a block (U+2028) would drift the offsets: each is a block of its own.
    if (source->hasText())
        textCursor().insertText(source->text().replace(QChar::LineSeparator, u'\n'));
}

} // namespace ui
