#include "label.h"

#include <QContextMenuEvent>

namespace lexorin::vcl {

Label::Label(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
    // One line, never wrapped; the label's size is what its owner gives it, not what its text
    // would like, so a long caption is cut at the label's edges instead of growing it.
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setMinimumSize(0, 0);
    setTextInteractionFlags(Qt::NoTextInteraction);
    // Unfilled: the parent's colour shows through.
    setAutoFillBackground(false);
}

void Label::setCaption(const QString& caption) {
    const bool changed = caption != text();
    setText(caption);
    if (changed && OnChange)
        OnChange();
}

void Label::mousePressEvent(QMouseEvent* e) {
    events.press(e);
}

void Label::mouseDoubleClickEvent(QMouseEvent* e) {
    events.doubleClick(e);
}

void Label::mouseReleaseEvent(QMouseEvent* e) {
    events.release(e, rect());
}

void Label::contextMenuEvent(QContextMenuEvent* e) {
    e->ignore();
}

} // namespace lexorin::vcl
