#include "SpokenWordFollower.h"

#include "StatusLine.h"
#include "TextArea.h"

#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QScrollBar>

SpokenWordFollower::SpokenWordFollower(ui::TextArea &text, StatusLine &statusLine, QObject *parent)
    : QObject(parent)
    , m_text(text)
    , m_statusLine(statusLine)
{
    QPlainTextEdit *editor = m_text.editor();
    for (QScrollBar *bar : {editor->verticalScrollBar(), editor->horizontalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, &SpokenWordFollower::viewMoved);
}

void SpokenWordFollower::showWord(int offset, int length)
{
    m_offset = offset;
    m_length = length;
    const QScopedValueRollback moving(m_moving, true);
    // The text area scrolls to the word only while it is followed; otherwise
    // the view stays where the user put it, until the word comes into it.
    m_text.setFollowsSpokenWord(m_following);
    m_text.showSpokenWord(offset, length);
    if (!m_following && spokenWordVisible())
        setFollowing(true);
}

void SpokenWordFollower::follow()
{
    setFollowing(true);
    const QScopedValueRollback moving(m_moving, true);
    m_text.scrollToSpokenWord();
}

void SpokenWordFollower::restart()
{
    m_offset = -1;
    setFollowing(true);
}

void SpokenWordFollower::setReading(bool reading)
{
    m_reading = reading;
    if (!reading)
        setFollowing(true);
}

void SpokenWordFollower::viewMoved()
{
    if (m_moving || !m_reading || m_text.spokenWordStart() < 0 || !m_following)
        return;
    if (!spokenWordVisible())
        setFollowing(false);
}

bool SpokenWordFollower::spokenWordVisible() const
{
    // Where the word is now: the user's edits may have moved it.
    const int start = m_text.spokenWordStart();
    return start >= 0 && m_text.isOffsetVisible(start);
}

void SpokenWordFollower::setFollowing(bool following)
{
    m_text.setFollowsSpokenWord(following);
    if (m_following == following)
        return;
    m_following = following;
    if (following)
        m_statusLine.clearNotice(StatusLine::Notice::NotFollowing);
    else
        m_statusLine.setNotice(StatusLine::Notice::NotFollowing, kNotFollowing);
}
