#pragma once

#include <QPlainTextEdit>
#include <QTextCursor>

namespace ui {

// The editor inside the text area: plain text, line breaks as blocks of their
// own, and the word being spoken, which a screen reader can follow: its
// accessible text names that word as a selection beside the user's own
// (TextEditorAccessible), and tells each new one.
class TextEditor : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit TextEditor(QWidget *parent = nullptr);

    // The word being spoken, as document positions; empty when none.
    const QTextCursor &spokenWord() const { return m_spoken; }
    void setSpokenWord(const QTextCursor &word);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    QTextCursor m_spoken;
};

} // namespace ui
