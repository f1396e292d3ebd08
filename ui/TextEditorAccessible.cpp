/*
 * Answers a screen reader's questions about a TextEditor and carries out its requests on it. Qt
 * asks makeInterface for the object when it first needs one, and interface_cast hands out the two
 * text interfaces from it. Nothing is kept here between calls: answers are read from the editor's
 * caret, spoken word and document when asked. Offsets from outside are clamped to
 * 0..characterCount() before a cursor gets them, since QTextCursor refuses a position out of range
 * and stays where it was. Changes to the text all end in replaceText, where the read-only test is.
 */
#include "TextEditorAccessible.h"

#include "LongParagraphs.h"
#include "TextEditor.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

namespace ui {

namespace {

// Qt calls the factory with the object's class name and then with those of its base classes, until
// one gives an interface. Null therefore means "not mine" and lets Qt go on to other factories.
// The name compared is the meta-object's, which includes the namespace.
QAccessibleInterface *makeInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String(TextEditor::staticMetaObject.className()) && object
        && object->isWidgetType())
        return new TextEditorAccessible(static_cast<TextEditor *>(object));
    return nullptr;
}

} // namespace

TextEditorAccessible::TextEditorAccessible(TextEditor *editor)
    : QAccessibleWidget(editor, QAccessible::EditableText)
{ }

// Every TextEditor's constructor calls this; the static local runs the lambda on the first call
// only.
void TextEditorAccessible::installFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(makeInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

// The cast holds because the constructor takes nothing but a TextEditor.
TextEditor *TextEditorAccessible::editor() const
{
    return static_cast<TextEditor *>(widget());
}

// The result is a void pointer, and each base class lies at its own address within the object. The
// cast to the exact interface must come before the conversion, or the caller would use the wrong
// virtual table.
void *TextEditorAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString TextEditorAccessible::text(QAccessible::Text kind) const
{
    // The whole of a novel is no value to read out at once: the text
    // interface gives it piece by piece.
    if (kind == QAccessible::Value)
        return {};
    return QAccessibleWidget::text(kind);
}

QAccessible::State TextEditorAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !editor()->isReadOnly();
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

bool TextEditorAccessible::hasUserSelection() const
{
    return editor()->textCursor().hasSelection();
}

// The user's selection comes first if there is one, and the spoken word takes the next index. With
// 3 to 5 selected and the word at 10 to 12, index 0 gives 3, 5 and index 1 gives 10, 12; with
// nothing selected, index 0 gives 10, 12. Other indexes give 0, 0.
void TextEditorAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    const QTextCursor user = editor()->textCursor();
    const QTextCursor &spoken = editor()->spokenWord();
    const bool userFirst = user.hasSelection();
    if (selectionIndex == 0 && userFirst) {
        *startOffset = user.selectionStart();
        *endOffset = user.selectionEnd();
    } else if (selectionIndex == (userFirst ? 1 : 0) && spoken.hasSelection()) {
        *startOffset = spoken.selectionStart();
        *endOffset = spoken.selectionEnd();
    }
}

// From 0 to 2; it must count by the same tests as selection(), which numbers them.
int TextEditorAccessible::selectionCount() const
{
    return int(hasUserSelection()) + int(editor()->spokenWord().hasSelection());
}

// The editor has a single selection of the user's, so adding one replaces it.
void TextEditorAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void TextEditorAccessible::removeSelection(int selectionIndex)
{
    // Only the user's selection is theirs to take away; the spoken word goes with the reading.
    if (selectionIndex == 0 && hasUserSelection()) {
        QTextCursor cursor = editor()->textCursor();
        cursor.clearSelection();
        editor()->setTextCursor(cursor);
    }
}

// Index 0 is here the user's selection even when there is none yet. The caret ends at endOffset,
// so a range given backwards, 5 to 2, is selected with the caret at 2.
void TextEditorAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    QTextCursor cursor = editor()->textCursor();
    const int last = characterCount();
    cursor.setPosition(qBound(0, startOffset, last));
    cursor.setPosition(qBound(0, endOffset, last), QTextCursor::KeepAnchor);
    editor()->setTextCursor(cursor);
}

int TextEditorAccessible::cursorPosition() const
{
    return editor()->textCursor().position();
}

void TextEditorAccessible::setCursorPosition(int position)
{
    QTextCursor cursor = editor()->textCursor();
    cursor.setPosition(qBound(0, position, characterCount()));
    editor()->setTextCursor(cursor);
}

// A negative end means the end of the text, and an end before the start gives an empty string.
// QTextCursor gives block ends as U+2029; each is replaced by one '\n', so the string is as long
// as the range of positions.
QString TextEditorAccessible::text(int startOffset, int endOffset) const
{
    const int last = characterCount();
    startOffset = qBound(0, startOffset, last);
    endOffset = endOffset < 0 ? last : qBound(startOffset, endOffset, last);
    QTextCursor cursor(editor()->document());
    cursor.setPosition(startOffset);
    cursor.setPosition(endOffset, QTextCursor::KeepAnchor);
    return cursor.selectedText().replace(QChar::ParagraphSeparator, u'\n');
}

// Qt counts the separator ending the last block too, which is no text: "ab", a break and "cd"
// count 6 in the document and 5 here, an empty text 0. The result is also the last position a
// cursor can take.
int TextEditorAccessible::characterCount() const
{
    return editor()->document()->characterCount() - 1;
}

// The cursor's rectangle gives place and height but only the caret's width, so the width is
// measured from the character itself. The result is in screen coordinates, as accessibility
// clients expect.
QRect TextEditorAccessible::characterRect(int offset) const
{
    QTextCursor cursor(editor()->document());
    cursor.setPosition(qBound(0, offset, characterCount()));
    const QRect at = editor()->cursorRect(cursor);
    const int width = editor()->fontMetrics().horizontalAdvance(
        editor()->document()->characterAt(cursor.position()));
    return QRect(editor()->viewport()->mapToGlobal(at.topLeft()), QSize(width, at.height()));
}

// cursorForPosition gives the nearest position even for a point outside, so such points are sorted
// out first.
int TextEditorAccessible::offsetAtPoint(const QPoint &point) const
{
    const QPoint local = editor()->viewport()->mapFromGlobal(point);
    if (!editor()->viewport()->rect().contains(local))
        return -1;
    return editor()->cursorForPosition(local).position();
}

// ensureCursorVisible works on the editor's own cursor, which is therefore moved for a moment and
// then put back with the user's selection. The start is shown last, so it wins when the range is
// taller than the view.
void TextEditorAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    QTextCursor cursor(editor()->document());
    cursor.setPosition(qBound(0, endIndex, characterCount()));
    const QTextCursor before = editor()->textCursor();
    editor()->setTextCursor(cursor);
    editor()->ensureCursorVisible();
    cursor.setPosition(qBound(0, startIndex, characterCount()));
    editor()->setTextCursor(cursor);
    editor()->ensureCursorVisible();
    editor()->setTextCursor(before);
}

QString TextEditorAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    *startOffset = offset;
    *endOffset = offset;
    return {};
}

void TextEditorAccessible::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, {});
}

void TextEditorAccessible::insertText(int offset, const QString &text)
{
    replaceText(offset, offset, text);
}

// The read-only setting holds back the user's input, not a QTextCursor on the document, so it is
// tested here. The cursor is a separate one: the user's selection is not used to make the change.
void TextEditorAccessible::replaceText(int startOffset, int endOffset, const QString &text)
{
    if (editor()->isReadOnly())
        return;
    QTextCursor cursor(editor()->document());
    cursor.setPosition(qBound(0, startOffset, characterCount()));
    cursor.setPosition(qBound(0, endOffset, characterCount()), QTextCursor::KeepAnchor);
    // As typed: a line break starts a line also inside a long paragraph's block.
    longparagraphs::insertText(cursor, text);
}

} // namespace ui
