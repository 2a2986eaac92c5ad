#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <functional>

namespace lexorin::vcl {

// Tells when the user has just done something in a window: a mouse button or key pressed or let
// go, the wheel turned, something dropped, or the window moved, resized or changed its state. It
// only watches (every event goes on as it would) and runs nothing while the user does nothing,
// so that work that follows the user (noticing changed settings) costs nothing in an idle
// program.
//
// The press counts on its own: a command that a press starts may open a modal window at once
// (Enter on an empty list opens the load dialog), and the release then goes to that window, so
// that the window the command acted on never sees it.
class InputWatch : public QObject {
public:
    explicit InputWatch(QWidget* window);

    std::function<void()> OnInput;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Follows the window's platform window, which exists from the window's first showing on and
    // may be made anew; input reaches the window's controls through it.
    void attach();
    QWidget* m_window;
    QPointer<QWindow> m_handle;
};

} // namespace lexorin::vcl
