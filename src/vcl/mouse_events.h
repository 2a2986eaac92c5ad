#pragma once

#include <QMouseEvent>

#include <functional>

namespace lexorin::vcl {

// The click events of a control as the program relies on them: OnClick on the release of a
// left press made inside the control; a double click gives OnClick for its first press and
// OnDblClick for its second press, with no second OnClick; every press of any button (the
// second press of a double click too) gives OnMouseDown with its button. A control with a
// handler consumes its mouse events so that they never reach its parent. On the second press
// of a double click OnMouseDown comes before OnDblClick.
struct MouseEvents {
    std::function<void()> OnClick;
    std::function<void()> OnDblClick;
    std::function<void(Qt::MouseButton)> OnMouseDown;

    // Call from the widget's mouse event overrides; they accept the event.
    void press(QMouseEvent* e);
    void doubleClick(QMouseEvent* e);
    void release(QMouseEvent* e, const QRect& inside);

private:
    bool m_afterDoubleClick = false;
    bool m_leftDown = false;
};

} // namespace lexorin::vcl
