/*
 * Carries a Font onto a widget and back. The QFont goes into the widget's font, the colour into
 * its palette, and the character set and pitch codes into two dynamic properties. fontOf reads
 * back from the same places that setFont writes.
 */
#include "font.h"

#include <QPalette>
#include <QVariant>

namespace lexorin::vcl {

namespace {
// The codes live beside the widget's QFont, which has no place for them.
constexpr const char* kCharsetProperty = "lexorinFontCharset";
constexpr const char* kPitchProperty = "lexorinFontPitch";

std::uint8_t code(const QWidget* widget, const char* property, std::uint8_t fallback) {
    const QVariant value = widget->property(property);
    // A property that was never set gives an invalid QVariant, so the fallback is used. A stored
    // value is narrowed back to the 8-bit code.
    return value.isValid() ? static_cast<std::uint8_t>(value.toUInt()) : fallback;
}
} // namespace

Font fontOf(const QWidget* widget) {
    return Font(widget->font(), textColor(widget), code(widget, kCharsetProperty, kDefaultCharset),
                code(widget, kPitchProperty, kPitchDefault));
}

void setFont(QWidget* widget, const Font& font) {
    widget->setFont(font.qfont);
    setTextColor(widget, font.color);
    widget->setProperty(kCharsetProperty, static_cast<uint>(font.charset));
    widget->setProperty(kPitchProperty, static_cast<uint>(font.pitch));
}

QColor textColor(const QWidget* widget) {
    return widget->palette().color(QPalette::WindowText);
}

void setTextColor(QWidget* widget, const QColor& color) {
    QPalette p = widget->palette();
    // Text and ButtonText get the same colour, so one colour reaches edits and buttons as well as
    // plain text.
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    p.setColor(QPalette::ButtonText, color);
    widget->setPalette(p);
}

QFont ownFont(QFont font) {
    // With every property marked resolved, the font takes no unset property from the font of its
    // parent.
    font.setResolveMask(QFont::AllPropertiesResolved);
    return font;
}

} // namespace lexorin::vcl
