#include "design.h"

#include <QPalette>

namespace lexorin::forms {

QFont designFont(const QString& family, int pixelHeight) {
    QFont font(family);
    font.setPointSizeF(pixelHeight * 72.0 / kDesignPpi);
    return font;
}

void setFontColor(QWidget* widget, const QColor& color) {
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    p.setColor(QPalette::ButtonText, color);
    widget->setPalette(p);
}

QColor fontColor(const QWidget* widget) {
    return widget->palette().color(QPalette::WindowText);
}

} // namespace lexorin::forms
