#pragma once

#include <QFont>
#include <QWidget>

#include <memory>

class QPlainTextEdit;

namespace ui {

// The large text area: holds a whole novel and selects spoken words in it.
//
// Text is the whole plain text with CR LF between lines; SelStart and
// SelLength count UTF-16 units of that same Text (a CR LF counts two), so an
// offset into Text selects exactly that range. Both are Qt properties, so a
// caller can set them by name (QObject::setProperty).
//
// Offsets are mapped through the document's blocks (each line break is one
// separator in the document and one CR LF in Text), so selecting near the end
// of a long text costs a few block look-ups, not a walk over the text.
// Offsets past the end are clamped: the text may change while it is read.
// Neither a CR LF nor a surrogate pair is ever split: a start inside one moves
// before it, an end inside one moves after it.
class RichTextBox : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText NOTIFY textChanged)
    Q_PROPERTY(int SelStart READ SelStart WRITE SetSelStart)
    Q_PROPERTY(int SelLength READ SelLength WRITE SetSelLength)

public:
    explicit RichTextBox(QWidget *parent = nullptr);
    ~RichTextBox() override;

    QString Text() const;
    void SetText(const QString &text);
    // The length of Text, without building it.
    int TextLength() const;

    // Moves the caret to the offset and empties the selection; keeps it in view.
    int SelStart() const;
    void SetSelStart(int start);
    // Selects from SelStart, limited to the end of the text; keeps it in view.
    int SelLength() const;
    void SetSelLength(int length);
    // The selected part of Text (line breaks as CR LF).
    QString SelText() const;
    // Colour (0x00BBGGRR) of the selected text; with no selection, of what is typed next.
    void SetSelColor(quint32 bgr);

    // Font of the whole text.
    QString FontName() const;
    void SetFontName(const QString &name);
    double FontSize() const;
    void SetFontSize(double points);
    bool FontBold() const;
    void SetFontBold(bool bold);
    bool FontItalic() const;
    void SetFontItalic(bool italic);
    bool FontUnderline() const;
    void SetFontUnderline(bool underline);

    void SetFocus();

    // The editor inside, for keyboard input and for tests that type.
    QPlainTextEdit *editor() const;

Q_SIGNALS:
    void textChanged();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace ui
