#pragma once

#include "menu_table.h"

#include "core/state/settings_record.h"
#include "vcl/font.h"

#include <QColor>
#include <QLineEdit>

#include <cstddef>
#include <cstdint>
#include <span>

namespace lexorin::vcl {
class UpDown;
}

namespace lexorin::forms {

class TForm1;
struct TForm1Design;

// The settings that the settings record keeps, as tables: one row per field of the record, with
// the field, the design value and the controls that show it. Collecting the settings, applying
// them, both restore commands and the tests walk these rows; each kind is listed in the order in
// which its fields are applied.

// A design font: its face, size in points, text colour and character set code; no style and
// the default pitch.
struct DesignFont {
    const char* name;
    int size;
    core::RecColor color;
    std::uint8_t charset;
};

struct FontSetting {
    const char* name; // the control the font is taken from
    core::TFontRec core::TSettingsRec::*field;
    DesignFont designValue;
    vcl::Font (*get)(const TForm1&);
    void (*apply)(TForm1&, const vcl::Font&);
    // The line heights follow the drill page's fonts once both are applied.
    bool thenLayoutLines;
};

struct ColorSetting {
    const char* name; // the control the colour is taken from
    core::RecColor core::TSettingsRec::*field;
    core::RecColor designValue;
    QColor (*get)(const TForm1&);
    void (*apply)(TForm1&, const QColor&);
};

// A numeric setting: a read-only edit showing the position of its up-down, which keeps it in
// [min, max]. The static text with its caption stands at the left of the edit.
struct NumericSetting {
    const char* name; // the up-down
    QLineEdit* TForm1Design::*edit;
    vcl::UpDown* TForm1Design::*upDown;
    const char* captionName; // the static text with its caption
    const char* caption;
    int captionTop;
    int top; // of the edit and its up-down
    int min, max, designStep, designValue;
    std::int32_t core::TSettingsRec::*field;
    // The change handling of the edit, run on every change of the position; null for none.
    Handler onChange;
};

struct FlagSetting {
    const char* name; // the radio button, check box or check item
    bool core::TSettingsRec::*field;
    bool designValue;
    bool (*checked)(const TForm1&);
    void (*setChecked)(TForm1&, bool);
};

struct SettingsTable {
    std::span<const FontSetting> fonts;
    std::span<const ColorSetting> colors;
    std::span<const NumericSetting> numerics;
    std::span<const FlagSetting> flags;
};

const SettingsTable& settingsTable();

// Typed handles of the font and colour rows, in the order of their tables: the look commands
// reach their rows through these, never by a name.
enum class FontRow : std::size_t { Question, Answer, ToLearn, Learnt };
enum class ColorRow : std::size_t {
    QuestionBackground,
    AnswerBackground,
    Indicators,
    SettingsBackground,
    ToLearn,
    Learnt,
};
const FontSetting& fontRow(FontRow row);
const ColorSetting& colorRow(ColorRow row);

} // namespace lexorin::forms
