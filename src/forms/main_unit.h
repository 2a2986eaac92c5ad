#pragma once

#include "core/dictionary.h"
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
// Removes a card; row 0, the header, is never removed.
void DeleteCard(vcl::StringGrid& list, int index);
// Gives the grid the font and rows twice as high as the font's size in points.
void SetGridFont(vcl::StringGrid& list, const QFont& font);

// ---- Card picker and retirement
// Draws the next card from the rotation window into CurRow, Re1 and Re2 (see main_unit_drill.cpp).
void PickCard(TForm1& form);
// Retires the card at CurRow to the end of the learnt list; with no card there nothing changes.
void MarkLearnt(TForm1& form);

// ---- Card display
void ShowQuestion(TForm1& form);
void ShowAnswer(TForm1& form);
void LayoutLines(TForm1& form);
void LayoutQuestion(TForm1& form);
void ClearLines(TForm1& form);

// ---- Indicators
void UpdateRemaining(TForm1& form);
void UpdatePauseLabel(TForm1& form);

} // namespace lexorin::forms
