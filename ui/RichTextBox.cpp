/*
 * Wraps a plain text editor so that callers see CR LF line breaks while the document holds one
 * separator for each. Text and offsets are converted on the way in and out: reading a position
 * adds the number of its block, setting one subtracts the line breaks before it. The font setters
 * change the editor's whole font, whereas the colour goes to the selection alone.
 */
#include "RichTextBox.h"

#include "Color.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QVBoxLayout>

namespace ui {

struct RichTextBox::Private
{
    QPlainTextEdit *edit = nullptr;
};

RichTextBox::RichTextBox(QWidget *parent)
    : QWidget(parent)
    , d(new Private)
{
    d->edit = new QPlainTextEdit(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->edit);
    // Focus given to this widget goes on to the editor, so the keyboard works whichever of the two
    // is asked.
    setFocusProxy(d->edit);
    connect(d->edit, &QPlainTextEdit::textChanged, this, &RichTextBox::textChanged);
}

RichTextBox::~RichTextBox()
{
    delete d;
}

QPlainTextEdit *RichTextBox::editor() const
{
    return d->edit;
}

QString RichTextBox::Text() const
{
    // Builds a new string at each call, and the selection setters call it too, so their cost grows
    // with the length of the text.
    return d->edit->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
}

void RichTextBox::SetText(const QString &text)
{
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    d->edit->setPlainText(plain);
}

// TODO(window layer): map offsets without copying the whole text.
static int toDocument(const QString &crlfText, int offset)
{
    // Clamped first, so an offset below 0 or past the end becomes the nearest end of the text.
    offset = qBound(0, offset, int(crlfText.size()));
    // In "ab\r\ncd", offset 4 has one CR LF before it and becomes document position 3, just before
    // the c.
    return offset - int(QStringView(crlfText).left(offset).count(QStringLiteral("\r\n")));
}

int RichTextBox::SelStart() const
{
    const QTextCursor c = d->edit->textCursor();
    // The block number equals the count of line breaks before the position, and each is one unit
    // longer in Text: position 3 in "ab\r\ncd" is in block 1, giving 4.
    return c.selectionStart() + c.document()->findBlock(c.selectionStart()).blockNumber();
}

void RichTextBox::SetSelStart(int start)
{
    // textCursor() returns a copy; moving it changes nothing on screen until setTextCursor() hands
    // it back.
    QTextCursor c = d->edit->textCursor();
    c.setPosition(toDocument(Text(), start));
    d->edit->setTextCursor(c);
    d->edit->ensureCursorVisible();
}

int RichTextBox::SelLength() const
{
    const QTextCursor c = d->edit->textCursor();
    const QTextDocument *doc = c.document();
    // Both ends are converted on their own, so a line break inside the selection counts two: all
    // of "ab\r\ncd" is 5 in the document and 6 here.
    const int a = c.selectionStart() + doc->findBlock(c.selectionStart()).blockNumber();
    const int b = c.selectionEnd() + doc->findBlock(c.selectionEnd()).blockNumber();
    return b - a;
}

void RichTextBox::SetSelLength(int length)
{
    const QString text = Text();
    const int start = SelStart();
    QTextCursor c = d->edit->textCursor();
    // The first move drops the old selection and sets the anchor, the second moves only the caret.
    // The caret thus ends at the selection's end, which is the side kept in view. A negative
    // length selects nothing.
    c.setPosition(toDocument(text, start));
    c.setPosition(toDocument(text, start + qMax(0, length)), QTextCursor::KeepAnchor);
    d->edit->setTextCursor(c);
    d->edit->ensureCursorVisible();
}

void RichTextBox::SetSelColor(quint32 bgr)
{
    QTextCharFormat format;
    format.setForeground(fromBgr(bgr));
    d->edit->textCursor().mergeCharFormat(format);
}

QString RichTextBox::FontName() const
{
    return d->edit->font().family();
}

void RichTextBox::SetFontName(const QString &name)
{
    // Changes a copy of the current font and sets it back, so size, weight and slant stay as they
    // were; the other font setters do the same.
    QFont f = d->edit->font();
    f.setFamily(name);
    d->edit->setFont(f);
}

double RichTextBox::FontSize() const
{
    // Qt gives -1 here for a font whose size was set in pixels.
    return d->edit->font().pointSizeF();
}

void RichTextBox::SetFontSize(double points)
{
    QFont f = d->edit->font();
    f.setPointSizeF(points);
    d->edit->setFont(f);
}

bool RichTextBox::FontBold() const
{
    return d->edit->font().bold();
}

void RichTextBox::SetFontBold(bool bold)
{
    QFont f = d->edit->font();
    f.setBold(bold);
    d->edit->setFont(f);
}

bool RichTextBox::FontItalic() const
{
    return d->edit->font().italic();
}

void RichTextBox::SetFontItalic(bool italic)
{
    QFont f = d->edit->font();
    f.setItalic(italic);
    d->edit->setFont(f);
}

bool RichTextBox::FontUnderline() const
{
    return d->edit->font().underline();
}

void RichTextBox::SetFontUnderline(bool underline)
{
    QFont f = d->edit->font();
    f.setUnderline(underline);
    d->edit->setFont(f);
}

void RichTextBox::SetFocus()
{
    d->edit->setFocus(Qt::OtherFocusReason);
}

} // namespace ui
