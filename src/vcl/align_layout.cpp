/*
 * Lays out widgets by the edge they are aligned to. setGeometry makes two passes: the first stacks
 * Top and Bottom children inward at their current heights, the second gives every Client child the
 * band left between them. The layout owns its QLayoutItems and deletes them in the destructor.
 * addAligned wraps a widget in a QWidgetItem, and items added through QLayout's own addItem count
 * as Client. Size hint and minimum are both zero, so the layout never constrains its parent.
 */
#include "align_layout.h"

#include <QWidget>
#include <QWidgetItem>

namespace lexorin::vcl {

// No margins or spacing, so aligned children touch the parent's edges and each other.
AlignLayout::AlignLayout(QWidget* parent) : QLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

AlignLayout::~AlignLayout() {
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void AlignLayout::addAligned(QWidget* child, Align align) {
    addChildWidget(child);
    m_entries.append({new QWidgetItem(child), align});
    // invalidate makes Qt run setGeometry again, so the new child is placed without a call to
    // apply().
    invalidate();
}

void AlignLayout::addItem(QLayoutItem* item) {
    m_entries.append({item, Align::Client});
}

QLayoutItem* AlignLayout::itemAt(int index) const {
    return index >= 0 && index < m_entries.size() ? m_entries[index].item : nullptr;
}

QLayoutItem* AlignLayout::takeAt(int index) {
    if (index < 0 || index >= m_entries.size())
        return nullptr;
    return m_entries.takeAt(index).item;
}

int AlignLayout::count() const {
    return static_cast<int>(m_entries.size());
}

QSize AlignLayout::sizeHint() const {
    return minimumSize();
}

QSize AlignLayout::minimumSize() const {
    return {0, 0};
}

void AlignLayout::apply() {
    if (QWidget* parent = parentWidget())
        setGeometry(parent->contentsRect());
}

void AlignLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QRect inner = rect.marginsRemoved(contentsMargins());
    int top = inner.top();
    // QRect::bottom() is inclusive, so one is added. For inner rows 0 to 299, bottom is 300, and a
    // 27-pixel Bottom child lands at y 273.
    int bottom = inner.bottom() + 1;
    for (const Entry& e : m_entries) {
        QWidget* w = e.item->widget();
        // Hidden children take no space, so hiding a Top bar lets the Client area grow.
        if (!w || w->isHidden())
            continue;
        const int h = w->height();
        switch (e.align) {
        case Align::Top:
            w->setGeometry(inner.left(), top, inner.width(), h);
            top += h;
            break;
        case Align::Bottom:
            bottom -= h;
            w->setGeometry(inner.left(), bottom, inner.width(), h);
            break;
        case Align::Client:
            break;
        }
    }
    for (const Entry& e : m_entries) {
        QWidget* w = e.item->widget();
        // Every Client child gets the same rectangle. When Top and Bottom overlap, the height
        // clamps to zero: inner height 100 with a 60-pixel Top and a 60-pixel Bottom gives top 60
        // and bottom 40, so height max(0, -20) = 0.
        if (w && !w->isHidden() && e.align == Align::Client)
            w->setGeometry(inner.left(), top, inner.width(), std::max(0, bottom - top));
    }
}

} // namespace lexorin::vcl
