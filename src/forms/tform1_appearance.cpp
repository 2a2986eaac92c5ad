// The appearance commands: the fonts of the card area's halves, its backgrounds, the colour of
// the indicators and the settings page's background. Each opens its dialog on the current value
// and applies a confirmed choice; the dialogs suspend and restart the drill (Fd1Show, Fd1Close).
#include "tform1.h"

#include "design.h"
#include "main_unit.h"
#include "settings_table.h"

namespace lexorin::forms {

// Every look command goes through its settings row, so that a command and the settings record
// never differ in what they read and set. A card font reaches its half and its wrapping engine,
// so that the text wraps as it is drawn, and the lines take their heights from it at once.
void TForm1::chooseFont(FontRow row) {
    const FontSetting& setting = fontRow(row);
    Fd1.font = setting.get(*this);
    if (!Fd1.Execute())
        return;
    setting.apply(*this, Fd1.font);
    if (row == FontRow::Question || row == FontRow::Answer)
        LayoutLines(*this);
}

// The dialog opens on the row's colour (or on another, when given) and the confirmed colour goes
// to each row in turn.
void TForm1::chooseColor(std::initializer_list<ColorRow> rows, std::optional<QColor> openOn) {
    ColorDialog1.color = openOn ? *openOn : colorRow(*rows.begin()).get(*this);
    if (!ColorDialog1.Execute())
        return;
    for (const ColorRow row : rows)
        colorRow(row).apply(*this, ColorDialog1.color);
}

void TForm1::Mn1font1Click() {
    chooseFont(FontRow::Question);
}

void TForm1::Mn1font2Click() {
    chooseFont(FontRow::Answer);
}

void TForm1::Mn1col0Click() {
    chooseColor({ColorRow::QuestionBackground});
}

void TForm1::mn1col2Click() {
    chooseColor({ColorRow::AnswerBackground});
}

// Both backgrounds, opened on the question's.
void TForm1::mn1col1Click() {
    chooseColor({ColorRow::QuestionBackground, ColorRow::AnswerBackground});
}

// The four indicator labels always share one colour; the dialog opens on the upper counter's.
void TForm1::mn1col3Click() {
    chooseColor({ColorRow::Indicators}, fontColor(Lbl444));
}

void TForm1::mn2colClick() {
    chooseColor({ColorRow::SettingsBackground});
}

} // namespace lexorin::forms
