#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace lexorin::vcl {

// Holds back the user's input to a window while work that the window's commands must not meet
// runs elsewhere: while held, the mouse, the wheel, the keys and the keys' shortcuts (the menus'
// keys and accelerators included) reach no control of the window, a menu of the window that was
// open closes, and the pointer shows that the program is busy. Everything else goes on as ever:
// the window is drawn, moved, resized and closed, its timers tick, files are dragged onto it,
// the keyboard focus stays where it is, and other windows (dialogs, the About window) take input
// as before.
//
// Input is taken where the window system hands it to the window, before Qt passes it to a
// control, to a key preview or to the shortcuts (the hold puts itself first among the platform
// window's watchers whenever it is made anew).
class InputHold : public QObject {
public:
    explicit InputHold(QWidget* window);

    bool held() const noexcept { return m_held; }
    void setHeld(bool held);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Follows the window's platform window, which exists from the window's first showing on and
    // may be made anew; the hold's filter is put first on it.
    void attach();
    QWidget* m_window;
    QPointer<QWindow> m_handle;
    bool m_held = false;
};

} // namespace lexorin::vcl
