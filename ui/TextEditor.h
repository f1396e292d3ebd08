#pragma once

#include <QPlainTextEdit>
#include <QTextCursor>

#include <functional>
#include <optional>
#include <utility>

namespace ui {

// The editor inside the text area: plain text, line breaks as blocks of their
// own, and the word being spoken, which a screen reader can follow: its
// accessible text names that word as a selection beside the user's own
// (TextEditorAccessible), and tells each new one.
class TextEditor : public QPlainTextEdit
{
    Q_OBJECT

public:
    // The word of a line at an offset into it, as [start, end); nothing where
    // Qt's own idea of a word stands.
    using WordFinder = std::function<std::optional<std::pair<qsizetype, qsizetype>>(
        QStringView line, qsizetype at)>;

    explicit TextEditor(QWidget *parent = nullptr);

    void setWordFinder(WordFinder finder) { m_wordFinder = std::move(finder); }

    // The word being spoken, as document positions; empty when none.
    const QTextCursor &spokenWord() const { return m_spoken; }
    void setSpokenWord(const QTextCursor &word);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    QMimeData *createMimeDataFromSelection() const override;

private:
    // Backspace at the start of a block continuing a long paragraph, or
    // Delete at the end of the block before one, takes the character beyond
    // the cut as it would inside a block; true when the key was that.
    bool deleteAcrossCut(QKeyEvent *event);
    // Left at the start of a continuing block, or Right at the end of the
    // block before one, steps over a character as inside a block: the cut
    // itself is no place in the text.
    bool stepOverCut(QKeyEvent *event);
    // Types or pastes the text in place of the selection, as one edit.
    void insertAtCaret(const QString &text);

    QTextCursor m_spoken;
    WordFinder m_wordFinder;
};

} // namespace ui
