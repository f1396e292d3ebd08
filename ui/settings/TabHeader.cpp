#include "TabHeader.h"

#include <QMouseEvent>

namespace settings {

TabHeader::TabHeader(QWidget *parent)
    : QGroupBox(parent)
{ }

void TabHeader::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void TabHeader::mouseReleaseEvent(QMouseEvent *event)
{
    // A click is a press and a release on the frame, as with a button: moving
    // off before letting go cancels it.
    const bool click = m_pressed && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        Q_EMIT clicked();
}

} // namespace settings
