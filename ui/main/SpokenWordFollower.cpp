#include "SpokenWordFollower.h"

#include "TextArea.h"

#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QScrollBar>

SpokenWordFollower::SpokenWordFollower(ui::TextArea &text, QLabel &statusLine, QObject *parent)
    : QObject(parent)
    , m_text(text)
    , m_statusLine(statusLine)
{
    QPlainTextEdit *editor = m_text.editor();
    for (QScrollBar *bar : {editor->verticalScrollBar(), editor->horizontalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, &SpokenWordFollower::viewMoved);
    m_statusLine.installEventFilter(this);
    connect(&m_text, &ui::TextArea::textChanged, this, [this] { m_offset = -1; });
}

bool SpokenWordFollower::selectionIsSpokenWord() const
{
    return m_offset >= 0 && m_text.selectionStart() == m_offset
        && m_text.selectionLength() == m_length;
}

void SpokenWordFollower::showWord(int offset, int length)
{
    m_offset = offset;
    m_length = length;
    const QScopedValueRollback moving(m_moving, true);
    if (m_following) {
        m_text.selectSpokenWord(offset, length);
        return;
    }
    // Selecting scrolls to the selection; the view goes back where the user left it.
    QPlainTextEdit *editor = m_text.editor();
    const int top = editor->verticalScrollBar()->value();
    const int left = editor->horizontalScrollBar()->value();
    m_text.selectSpokenWord(offset, length);
    editor->verticalScrollBar()->setValue(top);
    editor->horizontalScrollBar()->setValue(left);
    if (m_text.isOffsetVisible(offset))
        setFollowing(true);
}

void SpokenWordFollower::follow()
{
    setFollowing(true);
    if (m_offset >= 0) {
        const QScopedValueRollback moving(m_moving, true);
        m_text.selectSpokenWord(m_offset, m_length);
    }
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
    if (m_moving || !m_reading || m_offset < 0 || !m_following)
        return;
    if (!m_text.isOffsetVisible(m_offset))
        setFollowing(false);
}

void SpokenWordFollower::setFollowing(bool following)
{
    if (m_following == following)
        return;
    m_following = following;
    if (!following) {
        m_statusBefore = m_statusLine.text();
        m_statusLine.setText(kNotFollowing);
    } else if (m_statusLine.text() == kNotFollowing) {
        m_statusLine.setText(m_statusBefore);
    }
}

bool SpokenWordFollower::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_statusLine && event->type() == QEvent::MouseButtonPress && !m_following) {
        follow();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
