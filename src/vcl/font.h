#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

#include <cstdint>

namespace lexorin::vcl {

// Character set codes. Qt draws every script from any font, so a font's code is only kept and
// handed on (the settings record stores it); codes other than these are kept as they came.
inline constexpr std::uint8_t kDefaultCharset = 1;
inline constexpr std::uint8_t kRussianCharset = 204;

// Pitch codes: what a font asks of the face when its family is missing.
inline constexpr std::uint8_t kPitchDefault = 0;
inline constexpr std::uint8_t kPitchVariable = 1;
inline constexpr std::uint8_t kPitchFixed = 2;

// A font as the program's components carry it and its dialog edits it: the face, size and
// style (a QFont), the text colour (which Qt keeps in a widget's palette, not in the font), and
// the character set and pitch codes. A font is copied whole, never shared.
struct Font {
    QFont qfont;
    QColor color{Qt::black};
    std::uint8_t charset = kDefaultCharset;
    std::uint8_t pitch = kPitchDefault;

    Font() = default;
    // A QFont alone is a black font of the default character set and pitch.
    Font(const QFont& face, const QColor& textColor = QColor(Qt::black), // NOLINT: implicit
         std::uint8_t charsetCode = kDefaultCharset, std::uint8_t pitchCode = kPitchDefault)
        : qfont(face), color(textColor), charset(charsetCode), pitch(pitchCode) {}

    bool operator==(const Font&) const = default;
};

// The widget's font: its QFont, its text colour and the codes it was given with setFont (the
// default ones when it never was).
Font fontOf(const QWidget* widget);

// Gives the widget the font whole: face, text colour and codes. Children without a font of
// their own follow the face; children without a text colour of their own follow the colour.
void setFont(QWidget* widget, const Font& font);

// The text colour of a widget: the palette roles its text is drawn with.
QColor textColor(const QWidget* widget);
void setTextColor(QWidget* widget, const QColor& color);

// A font that takes nothing from the fonts of the widgets it is placed in: every property is
// its own, at the value given or the default, as a component whose font is not its parent's.
QFont ownFont(QFont font);

} // namespace lexorin::vcl
