#pragma once

#include <QColor>
#include <QFont>
#include <QTextOption>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QPlainTextEdit;
class QTextDocument;

namespace ui {

// The large text area: holds a whole novel and shows the word being spoken.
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
    // A text made ready, on any thread, to go in place of the text area's:
    // what setText does to a text before it goes in (its line separators made
    // line breaks, the wrapping it needs found), done off the window's thread.
    struct PreparedText
    {
        QString text;
        QTextOption::WrapMode wrap = QTextOption::WrapAtWordBoundaryOrAnywhere;
        // Where a line longer than a block was cut: positions of the '\n'
        // put in there, which are no line breaks of the text.
        QList<int> cuts;
    };
    static PreparedText prepareText(QString text);
    // setText in steps, for a text too large to be taken in while the window
    // waits (an opened novel): beginReplacing puts a new, empty document in
    // place, and each replaceStep puts in a piece of the text, until it
    // returns false: then the whole text is in, the caret at its start, and
    // textChanged and textReplaced are told. Meanwhile the old text stays on
    // screen and is the one text(), textLength(), the selection and
    // anchorSpokenText() give; the editor takes no input and shows no spoken
    // word. cancelReplacing puts the old text back as it was, its undo
    // included.
    //
    // Qt lays out nothing of a document it is given while it is empty, but
    // it makes a layout for each of its lines when given a full one: for a
    // novel of 64 MB that was twice the file's size more. The text goes in
    // from its end, and each piece is given back from the text as it goes
    // in: a novel is not held twice.
    void beginReplacing(PreparedText text);
    bool replaceStep();
    void cancelReplacing();
    bool isReplacing() const;
    // Empties the text as an edit the user can take back (Ctrl+Z in the
    // editor, or undo()): a click on the wrong button loses nothing. To the
    // rest of the window it is a whole new text (textReplaced).
    void clearText();
    // Takes back the last edit; false when there is none.
    bool undo();
    // The length of text(), without building it.
    int textLength() const;

    // Moves the caret to the offset and empties the selection; keeps it in view.
    int selectionStart() const;
    void setSelectionStart(int start);
    // Moves the caret to the offset and scrolls its line to the top of the
    // view (as far as the text goes): a chapter chosen is read from its
    // heading down, not from the bottom line.
    void showAtTop(int offset);
    // Selects from selectionStart, limited to the end of the text; keeps it in view.
    int selectionLength() const;
    void setSelectionLength(int length);

    // The spoken word: a highlight of its own in the selection's colours, so
    // the user's caret and selection stay theirs and typing during a reading
    // replaces nothing. Its offsets count units of the text that was handed to
    // the voice, as it was at anchorSpokenText(); the user's edits since move
    // the highlight with the word, and a word they deleted is not shown.
    //
    // Takes the text as it is now as the one the next words are spoken from.
    // (showSpokenWord anchors by itself when nothing was anchored yet.)
    // Returns that text, as text() would: taken once for both.
    QString anchorSpokenText();
    // A part of the text being read, at textOffset in the text area's text.
    struct SpokenPart
    {
        QString text;
        int textOffset = 0;
        bool last = true; // nothing of the text is left to take
    };
    // Takes the text from the offset on (`length` units of it, or to its end)
    // as the one the next words are spoken from, in parts, so that reading a
    // novel starts without waiting for the whole of it: returns its first part,
    // firstPartUnits long at most. nextSpokenText() takes the rest, each part
    // twice as long as the one before up to a bound, from the document as it
    // is then: an edit before it was taken is read as edited.
    SpokenPart beginSpokenText(int offset, int length = -1, int firstPartUnits = 4096);
    SpokenPart nextSpokenText();
    // Highlights the word now heard and, while followsSpokenWord(), scrolls it
    // into view.
    void showSpokenWord(int offset, int length);
    // The reading ended: the highlight goes and the caret moves to the start
    // of the last spoken word, so the user sees where it stopped.
    void endSpokenWord();
    // Where the highlighted word is now, in units of text(); -1 and 0 while
    // none is shown.
    int spokenWordStart() const;
    int spokenWordLength() const;
    QString spokenWordText() const;
    // Whether each new spoken word is scrolled into view (the default).
    bool followsSpokenWord() const;
    void setFollowsSpokenWord(bool follow);
    void scrollToSpokenWord();
    // Whether the character at the offset into Text is inside the visible part of the editor.
    bool isOffsetVisible(int offset) const;
    // The selected part of Text (line breaks as CR LF).
    QString selectedText() const;
    // Colour of the selected text; with no selection, of what is typed next.
    void setSelectionColor(const QColor &color);
    // The colour of the whole text, what is typed or put in later included
    // (an opened file, a text cleared and typed anew): the reader's choice
    // of text colour. Invalid, the theme's.
    QColor textColor() const;
    void setTextColor(const QColor &color);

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

    // Where the word at a position of a line of the text begins and ends
    // ([start, end) in that line), or nullopt for none: a double click
    // selects it. Without a finder, Qt's own word boundaries hold.
    using WordFinder = std::function<std::optional<std::pair<qsizetype, qsizetype>>(
        QStringView line, qsizetype position)>;
    void setWordFinder(WordFinder finder);

    // The editor inside, for keyboard input and for tests that type.
    QPlainTextEdit *editor() const;

Q_SIGNALS:
    void textChanged();
    // Text was typed, pasted or deleted: not a change of format, nor a new
    // text (setText, beginReplacing).
    void textEdited();
    // A whole new text was put in (setText, a replacement finished): what was said of
    // the text before, a place in it, no longer holds.
    void textReplaced();
    // A new word is highlighted, or the highlight went.
    void spokenWordChanged();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace ui
