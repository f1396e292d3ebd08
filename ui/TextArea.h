#pragma once

#include <QFont>
#include <QWidget>

#include <memory>
#include <optional>

class QPlainTextEdit;

namespace ui {

// The large text area: holds a whole novel and selects spoken words in it.
//
// text() is the whole plain text with CR LF between lines; selectionStart and
// selectionLength count UTF-16 units of that same text (a CR LF counts two), so
// an offset into it selects exactly that range.
//
// Offsets are mapped through the document's blocks (each line break is one
// separator in the document and one CR LF in Text), so selecting near the end
// of a long text costs a few block look-ups, not a walk over the text.
// Offsets past the end are clamped: the text may change while it is read.
// Neither a CR LF nor a surrogate pair is ever split: a start inside one moves
// before it, an end inside one moves after it.
class TextArea : public QWidget
{
    Q_OBJECT

public:
    explicit TextArea(QWidget *parent = nullptr);
    ~TextArea() override;

    QString text() const;
    void setText(const QString &text);
    // The length of text(), without building it.
    int textLength() const;

    // Moves the caret to the offset and empties the selection; keeps it in view.
    int selectionStart() const;
    void setSelectionStart(int start);
    // Selects from selectionStart, limited to the end of the text; keeps it in view.
    int selectionLength() const;
    void setSelectionLength(int length);
    // Shows the word being spoken: offset and length in units of the text that
    // was handed to the voice.
    void selectSpokenWord(int offset, int length);
    // Whether the character at the offset into Text is inside the visible part of the editor.
    bool isOffsetVisible(int offset) const;
    // The selected part of Text (line breaks as CR LF).
    QString selectedText() const;
    // Colour (0x00BBGGRR) of the selected text; with no selection, of what is typed next.
    void setSelectionColor(quint32 bgr);
    // The colour last given to setSelectionColor; nullopt before the first.
    std::optional<quint32> lastSelectionColor() const;

    // Font of the whole text.
    QString fontName() const;
    void setFontName(const QString &name);
    double fontSize() const;
    void setFontSize(double points);
    bool fontBold() const;
    void setFontBold(bool bold);
    bool fontItalic() const;
    void setFontItalic(bool italic);
    bool fontUnderline() const;
    void setFontUnderline(bool underline);

    void focusEditor();

    // The editor inside, for keyboard input and for tests that type.
    QPlainTextEdit *editor() const;

Q_SIGNALS:
    void textChanged();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace ui
