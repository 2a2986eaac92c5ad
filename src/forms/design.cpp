#include "design.h"

#include "vcl/font.h"

namespace lexorin::forms {

QFont designFont(const QString& family, int pixelHeight) {
    QFont font(family);
    font.setPointSizeF(pixelHeight * 72.0 / kDesignPpi);
    // A design font is the component's own: it takes no style from the fonts around it, so that
    // a bold question font leaves the indicators and the fourth question line as they are.
    return vcl::ownFont(font);
}

void setFontColor(QWidget* widget, const QColor& color) {
    vcl::setTextColor(widget, color);
}

QColor fontColor(const QWidget* widget) {
    return vcl::textColor(widget);
}

} // namespace lexorin::forms
