#include "menu_bar_keyboard.h"

#include <QActionEvent>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QProxyStyle>
#include <QShortcut>
#include <QStyleOptionMenuItem>
#include <QTimer>

namespace lexorin::vcl {

namespace {

// Draws the menu bar's current entry highlighted also while no menu is open: entered with Alt or
// F10, the bar shows where the keys are (some styles highlight an entry only while its menu is
// open, so that the bar would look untouched while Enter is about to open a menu).
class CurrentEntryStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_MenuBarItem && (option->state & State_Selected) &&
            (option->state & State_Enabled)) {
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
                QStyleOptionMenuItem shown(*item);
                shown.state |= State_Sunken;
                QProxyStyle::drawControl(element, &shown, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

} // namespace

MenuBarKeyboard::MenuBarKeyboard(QMenuBar* bar) : QObject(bar), m_bar(bar), m_barObject(bar) {
    auto* style = new CurrentEntryStyle;
    style->setParent(bar);
    bar->setStyle(style);
    bar->installEventFilter(this);
    for (QAction* entry : bar->actions())
        watchMenuOf(entry);
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), bar);
    f10->setContext(Qt::WindowShortcut);
    connect(f10, &QShortcut::activated, this, &MenuBarKeyboard::pressAlt);
}

void MenuBarKeyboard::pressAlt() {
    // The menu bar watches its window for Alt: the shortcut check of its press marks it, its
    // release then enters the menu bar, or leaves it when the menu bar has the keyboard. Qt's key
    // event of a modifier key reports that modifier turned over by the key itself, so the press
    // made without Alt reads as Alt held, as the keyboard's own press does.
    QWidget* window = m_bar->window();
    QKeyEvent press(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
    QCoreApplication::sendEvent(window, &release);
}

void MenuBarKeyboard::closeMenus() {
    while (QWidget* menu = QApplication::activePopupWidget())
        menu->close();
    // A menu opened from the keyboard leaves the menu bar with it: Escape is its way out.
    if (m_bar->hasFocus()) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(m_bar, &escape);
    }
}

void MenuBarKeyboard::watchMenuOf(QAction* entry) {
    if (QMenu* menu = entry->menu()) {
        menu->removeEventFilter(this);
        menu->installEventFilter(this);
    }
}

bool MenuBarKeyboard::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_barObject) {
        switch (e->type()) {
        case QEvent::ActionAdded:
            watchMenuOf(static_cast<QActionEvent*>(e)->action());
            break;
        case QEvent::MouseButtonPress:
            m_byMouse = true;
            if (QWidget* focus = QApplication::focusWidget(); focus && focus != m_bar)
                m_focusBefore = focus;
            break;
        case QEvent::FocusIn:
            // The menu bar entered from the keyboard (Alt, F10, an accelerator; no menu open):
            // its menus are the keyboard's from then on. Only that entry gives the focus for the
            // menu bar's sake. When the pointer slides from one menu on to the next, the bar
            // holds the focus for a moment while the first menu closes, and closing the last
            // open menu gives the focus back to where it was, the bar itself: that focus is no
            // entering, and the menu opened next is still the mouse's.
            if (static_cast<QFocusEvent*>(e)->reason() == Qt::MenuBarFocusReason && !m_closing &&
                !QApplication::activePopupWidget())
                m_byMouse = false;
            break;
        default:
            break;
        }
    } else if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F10 &&
               qobject_cast<QMenu*>(watched)) {
        closeMenus();
        return true;
    } else if (e->type() == QEvent::Hide && m_byMouse && qobject_cast<QMenu*>(watched)) {
        // The menu bar takes the focus only after the menu has gone: undo it once events run.
        m_closing = true;
        QTimer::singleShot(0, this, &MenuBarKeyboard::leaveKeyboardMode);
    }
    return QObject::eventFilter(watched, e);
}

void MenuBarKeyboard::leaveKeyboardMode() {
    m_closing = false;
    // Another menu of the bar opened meanwhile (the pointer moved on to it): still the mouse's.
    if (!m_bar || QApplication::activePopupWidget())
        return;
    m_byMouse = false;
    if (!m_bar->hasFocus())
        return;
    // Escape is the menu bar's own way out of its keyboard mode: it drops the highlighted entry
    // and gives the focus back to the control that had it.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(m_bar, &escape);
    const QWidget* focus = QApplication::focusWidget();
    if (m_focusBefore && (!focus || focus == m_bar))
        m_focusBefore->setFocus(Qt::MenuBarFocusReason);
    m_focusBefore = nullptr;
}

} // namespace lexorin::vcl
