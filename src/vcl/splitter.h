#pragma once

#include <QWidget>

namespace lexorin::vcl {

class AlignLayout;

// A horizontal splitter bar that sits directly above a bottom-aligned control: dragging it
// moves the boundary, changing that control's height, never below minSize for either side. The
// keyboard moves it too: Tab reaches it, and Up and Down move the boundary a step at a time,
// within the same limits. While it has the keyboard focus it is drawn in the highlight colour;
// screen readers know it as a splitter.
class Splitter : public QWidget {
public:
    Splitter(QWidget* sized, AlignLayout* layout, QWidget* parent);
    void setMinSize(int pixels) { m_minSize = pixels; }
    int minSize() const noexcept { return m_minSize; }

    // How far one press of Up or Down moves the boundary, in pixels.
    static constexpr int kKeyStep = 10;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    // Gives the sized control this height, kept within the limits, and lays the parent out.
    void resizeSized(int height);

    QWidget* m_sized;
    AlignLayout* m_layout;
    int m_minSize = 30;
    bool m_dragging = false;
    int m_pressY = 0;
    int m_startHeight = 0;
};

} // namespace lexorin::vcl
