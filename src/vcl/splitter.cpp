#include "splitter.h"

#include "align_layout.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace lexorin::vcl {

Splitter::Splitter(QWidget* sized, AlignLayout* layout, QWidget* parent)
    : QWidget(parent), m_sized(sized), m_layout(layout) {
    setCursor(Qt::SplitVCursor);
    resize(width(), 5);
}

void Splitter::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    m_pressY = e->globalPosition().toPoint().y();
    m_startHeight = m_sized->height();
}

void Splitter::mouseMoveEvent(QMouseEvent* e) {
    if (!m_dragging)
        return;
    const int delta = e->globalPosition().toPoint().y() - m_pressY;
    // The space shared by the control above the bar and the sized control below it.
    const int shared = parentWidget()->contentsRect().height() - height();
    const int maxHeight = std::max(m_minSize, shared - m_minSize);
    const int h = std::clamp(m_startHeight - delta, m_minSize, maxHeight);
    m_sized->resize(m_sized->width(), h);
    m_layout->apply();
}

void Splitter::mouseReleaseEvent(QMouseEvent*) {
    m_dragging = false;
}

void Splitter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(0, 0, width(), 0);
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(0, height() - 1, width(), height() - 1);
}

} // namespace lexorin::vcl
