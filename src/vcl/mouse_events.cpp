#include "mouse_events.h"

namespace lexorin::vcl {

void MouseEvents::press(QMouseEvent* e) {
    e->accept();
    if (e->button() == Qt::LeftButton) {
        m_leftDown = true;
        m_afterDoubleClick = false;
    }
    if (OnMouseDown)
        OnMouseDown(e->button());
}

void MouseEvents::doubleClick(QMouseEvent* e) {
    // Qt delivers the second press of a double click as this event instead of a press.
    e->accept();
    const bool left = e->button() == Qt::LeftButton;
    if (left) {
        m_leftDown = true;
        m_afterDoubleClick = true; // its release is no click
    }
    if (OnMouseDown)
        OnMouseDown(e->button());
    if (left && OnDblClick)
        OnDblClick();
}

void MouseEvents::release(QMouseEvent* e, const QRect& inside) {
    e->accept();
    if (e->button() != Qt::LeftButton)
        return;
    const bool click =
        m_leftDown && !m_afterDoubleClick && inside.contains(e->position().toPoint());
    m_leftDown = false;
    m_afterDoubleClick = false;
    if (click && OnClick)
        OnClick();
}

} // namespace lexorin::vcl
