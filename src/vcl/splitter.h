#pragma once

#include <QWidget>

namespace lexorin::vcl {

class AlignLayout;

// A horizontal splitter bar that sits directly above a bottom-aligned control: dragging it
// moves the boundary, changing that control's height, never below minSize for either side.
class Splitter : public QWidget {
public:
    Splitter(QWidget* sized, AlignLayout* layout, QWidget* parent);
    void setMinSize(int pixels) { m_minSize = pixels; }
    int minSize() const noexcept { return m_minSize; }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    QWidget* m_sized;
    AlignLayout* m_layout;
    int m_minSize = 30;
    bool m_dragging = false;
    int m_pressY = 0;
    int m_startHeight = 0;
};

} // namespace lexorin::vcl
