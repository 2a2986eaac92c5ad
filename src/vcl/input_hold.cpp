#include "input_hold.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QMetaObject>

namespace lexorin::vcl {

namespace {

// Where the keyboard focus waits while the window is held: it claims every key before the
// shortcuts are asked (so that no shortcut of the window, a menu's accelerator included, fires)
// and drops it. It takes no room and is never reached by Tab.
class FocusSink : public QWidget {
public:
    explicit FocusSink(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("inputHoldFocus"));
        setFocusPolicy(Qt::NoFocus);
        setGeometry(0, 0, 0, 0);
    }

protected:
    bool event(QEvent* e) override {
        switch (e->type()) {
        case QEvent::ShortcutOverride:
            e->accept();
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return true;
        default:
            return QWidget::event(e);
        }
    }
};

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
    m_focusSink = new FocusSink(window);
    m_window->installEventFilter(this);
    attach();
    // Focus given to a control of the window while it is held (by the program: the user cannot)
    // is parked again, and that control gets it when the hold ends.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (m_held && now && now != m_focusSink && now->window() == m_window) {
            m_focusBefore = now;
            m_focusSink->setFocus(Qt::OtherFocusReason);
        }
    });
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
        m_focusBefore = m_window->focusWidget();
        m_focusSink->show();
        m_focusSink->setFocus(Qt::OtherFocusReason);
        m_window->setCursor(Qt::BusyCursor);
        return;
    }
    m_window->unsetCursor();
    if (m_window->focusWidget() == m_focusSink) {
        if (m_focusBefore)
            m_focusBefore->setFocus(Qt::OtherFocusReason);
        // A control that can no longer take the focus (hidden since): the window keeps none.
        if (m_window->focusWidget() == m_focusSink)
            m_focusSink->clearFocus();
    }
    m_focusBefore = nullptr;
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
        return true;
    }
    return QObject::eventFilter(watched, e);
}

} // namespace lexorin::vcl
