#pragma once

#include <QObject>

class StatusLine;

namespace ui {
class TextArea;
}

// Shows the word being spoken in the text area (its own highlight, which
// moves with the user's edits) and keeps it in view, until
// the user scrolls the text elsewhere to look something up: then the view
// stays where the user put it. It follows again when the spoken word comes
// back into view, on follow() (a key, a click on the status line), and
// with each new reading. The status line says while it does not follow (a
// notice that goes when it follows again, or the reading ends).
class SpokenWordFollower : public QObject
{
    Q_OBJECT

public:
    // The status line's notice while the view is elsewhere.
    static QString notFollowing() { return tr("已离开朗读处：按 Ctrl+L 或点这里回去"); }

    SpokenWordFollower(ui::TextArea &text, StatusLine &statusLine, QObject *parent = nullptr);

    bool isFollowing() const { return m_following; }
    // The last word heard, as an offset into the text that was read (the
    // text area's text when the reading started); -1 before any.
    int wordOffset() const { return m_offset; }
    int wordLength() const { return m_length; }

public Q_SLOTS:
    // The word at offset, length units of the text area's text is heard now.
    void showWord(int offset, int length);
    // Brings the spoken word back into view and keeps it there.
    void follow();
    // A new reading starts: it is followed, and no word of it is shown yet.
    void restart();
    // Outside a reading the user scrolls freely and nothing is said about it.
    void setReading(bool reading);

private:
    void viewMoved();
    bool spokenWordVisible() const;
    void setFollowing(bool following);

    ui::TextArea &m_text;
    StatusLine &m_statusLine;
    int m_offset = -1;
    int m_length = 0;
    bool m_following = true;
    bool m_reading = false;
    // Set while this class moves the view itself, which is not the user looking away.
    bool m_moving = false;
};
