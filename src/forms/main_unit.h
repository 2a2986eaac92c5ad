#pragma once

#include "core/cards/list_change.h"
#include "core/formats/dictionary.h"
#include "core/state/settings_record.h"
#include "vcl/font.h"
#include "vcl/string_grid.h"

#include <QFont>
#include <QString>

namespace lexorin::forms {

class TForm1;

// ---- Card lists
// Appends the cards of the dictionary file to the list and tells whether the file was read to
// its end; failures reach the caller.
core::LoadReport LoadDict(vcl::StringGrid& list, const QString& fileName);
// Writes all cards of the list to the file, replacing it; failures reach the caller.
void SaveDict(const vcl::StringGrid& list, const QString& fileName);
// As SaveDict, but a file that still holds the list exactly as it was read is left as it is
// (its bytes and its modification time); failures reach the caller.
void SaveDictIfChanged(const vcl::StringGrid& list, const QString& fileName);
// Removes a card from a list (the drill's blank cards); row 0, the header, is never removed, and
// a row past the end beeps.
void DeleteCard(TForm1& form, core::ListId list, int index);
// Gives the grid the font and rows twice as high as the font's size in points.
void SetGridFont(vcl::StringGrid& list, const QFont& font);

// ---- Card picker and retirement
// Draws the next card from the rotation window into CurRow, Re1 and Re2 (see main_unit_drill.cpp).
void PickCard(TForm1& form);
// Retires the card at CurRow to the end of the learnt list; with no card there nothing changes.
void MarkLearnt(TForm1& form);
// Retires the card of to-learn row `row` (a card row) to the end of the learnt list, numbered
// with its row there; the indicators count it (CountChange).
void RetireRow(TForm1& form, int row);

// ---- Card display
void ShowQuestion(TForm1& form);
void ShowAnswer(TForm1& form);
void LayoutLines(TForm1& form);
void LayoutQuestion(TForm1& form);
void ClearLines(TForm1& form);

// ---- Indicators
void UpdateRemaining(TForm1& form);
// Counts a change of the lists in the indicators: a card retired is one card fewer to learn and
// one more learnt in this run, a retirement taken back one fewer learnt.
void CountChange(TForm1& form, const core::ListChange& change);
void UpdatePauseLabel(TForm1& form);

// ---- Settings record (main_unit_settings.cpp)
// A font into a record and back. The record keeps the face name as the font has it (the name
// the user chose, not a substitute the system draws it with), the height in pixels at the
// screen's resolution, and the size in points, which decides when the record is applied.
void FontToRec(const vcl::Font& font, core::TFontRec& rec);
vcl::Font RecToFont(const core::TFontRec& rec);
// The settings as the controls hold them.
core::TSettingsRec CollectSettings(const TForm1& form);
// The fonts and colours of the record, then the delays, counts and options, each onto its
// controls in the order the settings table gives.
void ApplyLook(TForm1& form, const core::TSettingsRec& rec);
void ApplyOptions(TForm1& form, const core::TSettingsRec& rec);

} // namespace lexorin::forms
