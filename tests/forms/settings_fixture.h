#pragma once
// What the tests of the settings record and the state files share.
#include "form_fixture.h"
#include "forms/settings_table.h"

#include <QGuiApplication>
#include <QScreen>

#include <string>

namespace lexorin::test {

inline double screenDpi() {
    return QGuiApplication::primaryScreen()->logicalDotsPerInchY();
}

// The record of the design values, as a first window captures them.
inline core::TSettingsRec designRecord() {
    FormFixture fx;
    return fx.start().DefaultSettings;
}

inline QByteArray bytesOf(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

inline core::TSettingsRec recordIn(const QByteArray& bytes) {
    return core::decodeSettingsRec(std::string_view(bytes.constData(), bytes.size())).value();
}

inline core::TPositionRec positionIn(const QByteArray& bytes) {
    return core::decodePositionRec(std::string_view(bytes.constData(), bytes.size())).value();
}

// Every setting away from its design value, as a user might leave them.
inline void changeEverySetting(forms::TForm1& f) {
    const forms::SettingsTable& table = forms::settingsTable();
    for (const forms::FontSetting& s : table.fonts)
        s.apply(f, vcl::Font(QFont(QStringLiteral("DejaVu Sans Mono"), 7), QColor(1, 2, 3), 77,
                             vcl::kPitchFixed));
    for (const forms::ColorSetting& s : table.colors)
        s.apply(f, QColor(4, 5, 6));
    for (const forms::NumericSetting& s : table.numerics)
        (f.*s.upDown)->setPosition(s.designValue == s.min ? s.max : s.min);
    for (const forms::FlagSetting& s : table.flags)
        s.setChecked(f, !s.designValue);
}

} // namespace lexorin::test
