#pragma once

#include <QMenuBar>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace lexorin::vcl {

// Gives the keyboard back to the window when a menu that the mouse opened from the menu bar
// closes. Qt's menu bar takes the keyboard when Escape closes any of its menus, so that a
// following Enter would open that menu again (with its first item chosen by a second Enter)
// instead of reaching the window. A menu bar entered from the keyboard (Alt) keeps it, as
// before: Escape then steps back to the menu bar, where the keys walk the menus.
// Its current entry is shown highlighted also while no menu is open.
//
// F10 is a second Alt: it enters the menu bar (its first entry current, no menu open) from
// anywhere in the window, and leaves it again, back to the control that had the keyboard. It is
// given to the menu bar as the press and release of Alt that the menu bar already knows, so that
// both keys are one way in. In an open menu F10 closes the menus and leaves the menu bar.
class MenuBarKeyboard : public QObject {
public:
    explicit MenuBarKeyboard(QMenuBar* bar);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void watchMenuOf(QAction* entry);
    // F10: Alt pressed and released, as the window sees it.
    void pressAlt();
    // F10 in an open menu: the menus close and the menu bar gives the keyboard back.
    void closeMenus();
    // After a menu opened by the mouse has closed: the menu bar leaves its keyboard mode and
    // the focus returns to the control that had it.
    void leaveKeyboardMode();

    QPointer<QMenuBar> m_bar;
    // The menu bar as the object events are sent to: compared without a cast, since events still
    // come while the bar is being destroyed, when it is a QMenuBar no more.
    const QObject* m_barObject;
    // The open menu, or the one opened next, came from a mouse press on the menu bar.
    bool m_byMouse = false;
    // A menu opened by the mouse has just closed; the menu bar's taking of the focus that
    // follows is undone, not taken for the user's entering it from the keyboard.
    bool m_closing = false;
    // The control that had the focus when the mouse opened the menu; it gets it back.
    QPointer<QWidget> m_focusBefore;
};

} // namespace lexorin::vcl
