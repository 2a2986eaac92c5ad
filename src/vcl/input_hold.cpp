#include "input_hold.h"

#include <QEvent>
#include <QMenu>
#include <QMetaObject>

namespace lexorin::vcl {

namespace {

// The events of a platform window that only the user makes and that could run a command.
bool isHeldInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

} // namespace

InputHold::InputHold(QWidget* window) : QObject(window), m_window(window) {
    m_window->installEventFilter(this);
    attach();
}

void InputHold::setHeld(bool held) {
    if (held == m_held)
        return;
    m_held = held;
    if (held) {
        attach();
        for (QMenu* menu : m_window->findChildren<QMenu*>()) {
            if (menu->isVisible())
                menu->close();
        }
        m_window->setCursor(Qt::BusyCursor);
    } else {
        m_window->unsetCursor();
    }
}

void InputHold::attach() {
    QWindow* handle = m_window->windowHandle();
    if (m_handle)
        m_handle->removeEventFilter(this);
    m_handle = handle;
    // Installed last, so that it is asked first.
    if (m_handle)
        m_handle->installEventFilter(this);
}

bool InputHold::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_window) {
        if (e->type() == QEvent::Show || e->type() == QEvent::WinIdChange) {
            attach();
            // Again once every other watcher has seen the event (and attached itself to a new
            // platform window), before the window system's next input is taken.
            QMetaObject::invokeMethod(this, &InputHold::attach, Qt::QueuedConnection);
        }
    } else if (watched == m_handle && m_held && isHeldInput(e->type())) {
        // Qt asks the window whether it takes a key before it looks for a shortcut of the key:
        // taken, and then dropped, no shortcut runs (a menu's accelerator included).
        if (e->type() == QEvent::ShortcutOverride)
            e->accept();
        return true;
    }
    return QObject::eventFilter(watched, e);
}

} // namespace lexorin::vcl
