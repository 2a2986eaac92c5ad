#include "key_preview.h"

#include <QMenuBar>

namespace lexorin::vcl {

KeyPreview::KeyPreview(QWidget* window) : QObject(window), m_window(window) {
    m_window->installEventFilter(this);
    attach();
}

QChar KeyPreview::character(const QKeyEvent& e) {
    if (e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter)
        return QChar(13);
    const QString text = e.text();
    return text.isEmpty() ? QChar() : text.front();
}

bool KeyPreview::inMenuBar() const {
    return qobject_cast<const QMenuBar*>(m_window->focusWidget()) != nullptr;
}

void KeyPreview::attach() {
    QWindow* handle = m_window->windowHandle();
    if (handle == m_handle)
        return;
    if (m_handle)
        m_handle->removeEventFilter(this);
    m_handle = handle;
    if (m_handle)
        m_handle->installEventFilter(this);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_window) {
        if (e->type() == QEvent::Show || e->type() == QEvent::WinIdChange)
            attach();
    } else if (watched == m_handle && e->type() == QEvent::KeyPress && !inMenuBar()) {
        const QChar c = character(*static_cast<QKeyEvent*>(e));
        if (!c.isNull() && OnKeyPress)
            OnKeyPress(c);
    }
    return QObject::eventFilter(watched, e);
}

} // namespace lexorin::vcl
