#include "splitter.h"

#include "align_layout.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace lexorin::vcl {

namespace {

// Screen readers are told a splitter's role; Qt would tell a plain widget's.
QAccessibleInterface* splitterAccessible(const QString&, QObject* object) {
    if (auto* splitter = dynamic_cast<Splitter*>(object))
        return new QAccessibleWidget(splitter, QAccessible::Splitter);
    return nullptr;
}

} // namespace

Splitter::Splitter(QWidget* sized, AlignLayout* layout, QWidget* parent)
    : QWidget(parent), m_sized(sized), m_layout(layout) {
    static const bool accessibleRole = [] {
        QAccessible::installFactory(&splitterAccessible);
        return true;
    }();
    (void)accessibleRole;
    setCursor(Qt::SplitVCursor);
    setFocusPolicy(Qt::TabFocus);
    resize(width(), 5);
}

void Splitter::resizeSized(int height) {
    // The space shared by the control above the bar and the sized control below it.
    const int shared = parentWidget()->contentsRect().height() - this->height();
    const int maxHeight = std::max(m_minSize, shared - m_minSize);
    m_sized->resize(m_sized->width(), std::clamp(height, m_minSize, maxHeight));
    m_layout->apply();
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
    resizeSized(m_startHeight - (e->globalPosition().toPoint().y() - m_pressY));
}

void Splitter::mouseReleaseEvent(QMouseEvent*) {
    m_dragging = false;
}

void Splitter::keyPressEvent(QKeyEvent* e) {
    // The bar moves up (the sized control below it grows) with Up, down with Down.
    if (e->key() == Qt::Key_Up && e->modifiers() == Qt::NoModifier)
        resizeSized(m_sized->height() + kKeyStep);
    else if (e->key() == Qt::Key_Down && e->modifiers() == Qt::NoModifier)
        resizeSized(m_sized->height() - kKeyStep);
    else
        QWidget::keyPressEvent(e);
}

void Splitter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(hasFocus() ? QPalette::Highlight : QPalette::Window));
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(0, 0, width(), 0);
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(0, height() - 1, width(), height() - 1);
}

} // namespace lexorin::vcl
