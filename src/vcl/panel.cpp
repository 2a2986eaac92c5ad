/*
 * A framed container that fills its background with its palette's Window colour and draws its
 * frame in the highlight colour while it has focus. It hands mouse events to its MouseEvents
 * member. On each resize it moves or stretches anchored children so that they keep their recorded
 * right and bottom distances.
 */
#include "panel.h"

#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

namespace lexorin::vcl {

Panel::Panel(QWidget* parent) : QFrame(parent) {
    setAutoFillBackground(true);
    setBevel(Bevel::Raised, 1);
}

QColor Panel::color() const {
    return palette().color(QPalette::Window);
}

void Panel::setColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
}

void Panel::setBevel(Bevel outer, int width) {
    if (outer == Bevel::None || width <= 0) {
        setFrameStyle(QFrame::NoFrame);
        setLineWidth(0);
        return;
    }
    setFrameStyle(QFrame::Panel | (outer == Bevel::Raised ? QFrame::Raised : QFrame::Sunken));
    setLineWidth(width);
}

void Panel::takeDistances(Anchored& a, QSize panelSize) const {
    const QRect g = a.child->geometry();
    a.right = panelSize.width() - (g.x() + g.width());
    a.bottom = panelSize.height() - (g.y() + g.height());
    a.placed = g;
}

void Panel::anchor(QWidget* child, unsigned anchors) {
    if (!child)
        return;
    // Removes entries whose child was deleted, together with any earlier entry for this child, so
    // each child has at most one entry.
    std::erase_if(m_anchored, [child](const Anchored& a) { return !a.child || a.child == child; });
    if (anchors == 0)
        return;
    Anchored a{child, anchors, 0, 0, {}};
    takeDistances(a, size());
    m_anchored.push_back(a);
    m_appliedSize = size();
}

void Panel::paintEvent(QPaintEvent* e) {
    QFrame::paintEvent(e);
    if (!hasFocus() || frameWidth() <= 0)
        return;
    QPainter painter(this);
    const int width = frameWidth();
    const QRect frame = rect();
    const QColor highlight = palette().color(QPalette::Highlight);
    // The frame's ring: the panel less its contents.
    painter.fillRect(frame.x(), frame.y(), frame.width(), width, highlight);
    // rect().bottom() is the last row inclusive, hence the +1. For example, height 100 and width 2
    // give bottom 99, so the band covers rows 98 to 99.
    painter.fillRect(frame.x(), frame.bottom() - width + 1, frame.width(), width, highlight);
    painter.fillRect(frame.x(), frame.y(), width, frame.height(), highlight);
    painter.fillRect(frame.right() - width + 1, frame.y(), width, frame.height(), highlight);
}

void Panel::mousePressEvent(QMouseEvent* e) {
    events.press(e);
}

void Panel::mouseDoubleClickEvent(QMouseEvent* e) {
    events.doubleClick(e);
}

void Panel::mouseReleaseEvent(QMouseEvent* e) {
    events.release(e, rect());
}

void Panel::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    std::erase_if(m_anchored, [](const Anchored& a) { return !a.child; });
    const QSize now = size();
    for (Anchored& a : m_anchored) {
        // A child placed elsewhere since the last resize keeps its new distances.
        if (a.child->geometry() != a.placed)
            takeDistances(a, m_appliedSize.isValid() ? m_appliedSize : now);
        QRect g = a.child->geometry();
        if (a.anchors & AnchorRight) {
            // Example: a right distance of 10 and a width of 300 give a right edge of 290. If the
            // child is also anchored left and sits at x 20, its width becomes 270. Otherwise a
            // child 50 wide moves to x 240.
            const int right = now.width() - a.right;
            if (a.anchors & AnchorLeft)
                g.setWidth(std::max(0, right - g.x()));
            else
                g.moveLeft(right - g.width());
        }
        if (a.anchors & AnchorBottom) {
            const int bottom = now.height() - a.bottom;
            if (a.anchors & AnchorTop)
                g.setHeight(std::max(0, bottom - g.y()));
            else
                g.moveTop(bottom - g.height());
        }
        a.child->setGeometry(g);
        // This reads back the geometry the child actually took, which its size limits can change,
        // so the next resize does not take that difference for a move.
        a.placed = a.child->geometry();
    }
    m_appliedSize = now;
    if (OnResize)
        OnResize();
}

} // namespace lexorin::vcl
