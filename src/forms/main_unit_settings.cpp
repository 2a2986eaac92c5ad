// The settings record and the controls: fonts to and from records, collecting the settings and
// applying them, all by walking the settings table.
#include "main_unit.h"
#include "settings_table.h"
#include "tform1.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace lexorin::forms {

namespace {

// The resolution at which a font's height is written, as the platform would give it: the
// screen's logical pixels per inch.
double screenDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 0.0;
    return dpi > 0.0 ? dpi : 96.0;
}

// Applied sizes stay within what the font dialog offers: a damaged record must not ask for a
// font of millions of points.
constexpr double kMinPoints = 1.0;
constexpr double kMaxPoints = 512.0;

double pointsOf(const QFont& font, double dpi) {
    if (font.pointSizeF() > 0)
        return font.pointSizeF();
    if (font.pixelSize() > 0)
        return font.pixelSize() * 72.0 / dpi;
    return QFontInfo(font).pointSizeF();
}

// The size a record asks for: its size in points, or, when that is not a size, its height
// (negative: the characters' height; positive: the whole line's, near enough the same).
std::optional<double> recordedPoints(const core::TFontRec& rec, double dpi) {
    if (rec.Size > 0)
        return rec.Size;
    if (rec.Height != 0)
        return std::abs(static_cast<double>(rec.Height)) * 72.0 / dpi;
    return std::nullopt;
}

QColor fromRec(core::RecColor color) {
    return QColor(core::redOf(color), core::greenOf(color), core::blueOf(color));
}

core::RecColor toRec(const QColor& color) {
    const QColor rgb = color.toRgb();
    return core::recColor(static_cast<std::uint8_t>(rgb.red()),
                          static_cast<std::uint8_t>(rgb.green()),
                          static_cast<std::uint8_t>(rgb.blue()));
}

} // namespace

void FontToRec(const vcl::Font& font, core::TFontRec& rec) {
    const double dpi = screenDpi();
    const double points = pointsOf(font.qfont, dpi);
    rec.Charset = font.charset;
    rec.Color = toRec(font.color);
    rec.Height = -static_cast<std::int32_t>(std::lround(points * dpi / 72.0));
    // The name as the font was given it; a substitute the system draws instead is not a name.
    rec.Name = core::storedFaceName(font.qfont.family().toStdString());
    rec.Pitch = font.pitch;
    rec.Size = static_cast<std::int32_t>(std::lround(points));
    rec.Style = static_cast<std::uint8_t>((font.qfont.bold() ? core::kStyleBold : 0) |
                                          (font.qfont.italic() ? core::kStyleItalic : 0) |
                                          (font.qfont.underline() ? core::kStyleUnderline : 0) |
                                          (font.qfont.strikeOut() ? core::kStyleStrikeOut : 0));
}

// The size decides over the height, so that a record reads the same at any resolution. Codes
// Qt has no use for (the character set, an unknown pitch, style bits beyond the four) are kept
// or ignored; nothing a record holds can fail here.
vcl::Font RecToFont(const core::TFontRec& rec) {
    QFont face(QString::fromStdString(rec.Name));
    if (rec.Pitch == vcl::kPitchFixed) {
        face.setFixedPitch(true);
        face.setStyleHint(QFont::TypeWriter);
    } else if (rec.Pitch == vcl::kPitchVariable) {
        face.setFixedPitch(false);
    }
    if (const std::optional<double> points = recordedPoints(rec, screenDpi()))
        face.setPointSizeF(std::clamp(*points, kMinPoints, kMaxPoints));
    face.setBold(rec.Style & core::kStyleBold);
    face.setItalic(rec.Style & core::kStyleItalic);
    face.setUnderline(rec.Style & core::kStyleUnderline);
    face.setStrikeOut(rec.Style & core::kStyleStrikeOut);
    return vcl::Font(vcl::ownFont(face), fromRec(rec.Color), rec.Charset, rec.Pitch);
}

core::TSettingsRec CollectSettings(const TForm1& f) {
    const SettingsTable& table = settingsTable();
    core::TSettingsRec rec;
    for (const FontSetting& s : table.fonts)
        FontToRec(s.get(f), rec.*s.field);
    for (const ColorSetting& s : table.colors)
        rec.*s.field = toRec(s.get(f));
    for (const NumericSetting& s : table.numerics)
        rec.*s.field = (f.*s.upDown)->position();
    for (const FlagSetting& s : table.flags)
        rec.*s.field = s.checked(f);
    return rec;
}

void ApplyLook(TForm1& f, const core::TSettingsRec& rec) {
    const SettingsTable& table = settingsTable();
    for (const FontSetting& s : table.fonts) {
        s.apply(f, RecToFont(rec.*s.field));
        if (s.thenLayoutLines)
            LayoutLines(f);
    }
    for (const ColorSetting& s : table.colors)
        s.apply(f, fromRec(rec.*s.field));
}

// A value outside its control's range (a damaged or hand-edited record) is taken to the
// nearer end of the range, as the up-down keeps every position; a rotation size or repeat
// limit of 0 would leave the card picker nothing to draw from. Values in range stay exactly.
void ApplyOptions(TForm1& f, const core::TSettingsRec& rec) {
    const SettingsTable& table = settingsTable();
    for (const NumericSetting& s : table.numerics)
        (f.*s.upDown)->setPosition(rec.*s.field);
    for (const FlagSetting& s : table.flags)
        s.setChecked(f, rec.*s.field);
}

} // namespace lexorin::forms
