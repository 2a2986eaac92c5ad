/*
 * Reports user activity in one window through OnInput. It filters two objects: the QWidget, for
 * moves, resizes and state changes and for the Show and WinIdChange events that re-attach the
 * filter, and the widget's QWindow, for presses, releases, wheel turns and drops. Every event is
 * passed on unconsumed.
 */
#include "input_watch.h"

#include <QEvent>

namespace lexorin::vcl {

namespace {

// The events of a platform window that only the user makes.
bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

InputWatch::InputWatch(QWidget* window) : QObject(window), m_window(window) {
    m_window->installEventFilter(this);
    attach();
}

void InputWatch::attach() {
    QWindow* handle = m_window->windowHandle();
    // Unchanged handle: repeated Show events leave the single installed filter as it is.
    if (handle == m_handle)
        return;
    if (m_handle)
        m_handle->removeEventFilter(this);
    m_handle = handle;
    if (m_handle)
        m_handle->installEventFilter(this);
}

bool InputWatch::eventFilter(QObject* watched, QEvent* e) {
    const QEvent::Type type = e->type();
    if (watched == m_window) {
        if (type == QEvent::Show || type == QEvent::WinIdChange)
            attach();
        // Each move or resize step calls OnInput separately, so a drag can call it many times.
        if ((type == QEvent::Move || type == QEvent::Resize || type == QEvent::WindowStateChange) &&
            OnInput)
            OnInput();
    } else if (watched == m_handle && isUserInput(type) && OnInput) {
        OnInput();
    }
    return QObject::eventFilter(watched, e);
}

} // namespace lexorin::vcl
