/*
 * Routes the undo and redo keys of editing controls, and previews a window's character keys. A
 * control calls routeEditHistoryKey from its event handler for ShortcutOverride and again for
 * KeyPress. KeyPreview filters the window's platform QWindow, re-attached on Show and WinIdChange,
 * and hands OnKeyPress each key's character before the focused control gets the key.
 */
#include "key_preview.h"

#include <QMenuBar>

namespace lexorin::vcl {

EditHistoryKey editHistoryKey(const QKeyEvent& e) {
    // The keypad flag is dropped so that it alone does not make the exact modifier comparisons
    // below fail.
    const Qt::KeyboardModifiers mods = e.modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::ControlModifier && e.key() == Qt::Key_Z)
        return EditHistoryKey::Undo;
    // The modifiers must match exactly. Ctrl+Shift+Z gives Redo, Ctrl+Alt+Z gives None, and
    // Shift+Z gives None.
    if ((mods == Qt::ControlModifier && e.key() == Qt::Key_Y) ||
        (mods == (Qt::ControlModifier | Qt::ShiftModifier) && e.key() == Qt::Key_Z))
        return EditHistoryKey::Redo;
    return EditHistoryKey::None;
}

bool routeEditHistoryKey(QEvent* e, const OwnEditHistory& own) {
    if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress)
        return false;
    const EditHistoryKey key = editHistoryKey(*static_cast<QKeyEvent*>(e));
    if (key == EditHistoryKey::None)
        return false;
    const bool undo = key == EditHistoryKey::Undo;
    // Undo asks canUndo and redo asks canRedo, so a control that can undo but not redo still
    // passes Ctrl+Y on to the window.
    const bool itsOwn = undo ? own.canUndo : own.canRedo;
    if (e->type() == QEvent::ShortcutOverride) {
        // Not accepted: the key goes on to the window's shortcuts.
        e->setAccepted(itsOwn);
        return true;
    }
    // The key press comes when the control claimed the key, or when no shortcut of the window
    // took it (its history has nothing either); then there is nothing to do.
    if (itsOwn)
        (undo ? own.undo : own.redo)();
    // Accepted and reported as dealt with in both cases, so the press travels no further through
    // the control or its parents.
    e->accept();
    return true;
}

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
    // While the menus are walked by keyboard, the menu bar holds the focus, so such keys are left
    // to it.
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
        // A null character, such as an arrow or F1, never reaches OnKeyPress.
        if (!c.isNull() && OnKeyPress)
            OnKeyPress(c);
    }
    return QObject::eventFilter(watched, e);
}

} // namespace lexorin::vcl
