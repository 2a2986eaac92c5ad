// The list pages' menus (enabled as they open), the jumps to the first and last card, the
// column layouts and the lists' fonts and backgrounds.
#include "tform1.h"

#include "main_unit.h"
#include "settings_table.h"

#include "core/state/layout_rules.h"

#include <QFontMetrics>

#include <algorithm>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lexorin::forms {

namespace {

bool hasCards(const vcl::StringGrid* list) {
    return list->rowCount() != 1;
}

void enable(std::initializer_list<vcl::MenuItem*> items, bool on) {
    for (vcl::MenuItem* item : items)
        item->setEnabled(on);
}

void setColumns(vcl::StringGrid* grid, const core::ColumnWidths& widths) {
    for (int c = 0; c < static_cast<int>(widths.size()); ++c)
        grid->setColWidth(c, widths[static_cast<std::size_t>(c)]);
}

// The width the number column needs: its widest number (as many of the font's widest digit as
// the last row's number has digits) or the header's sign, shown whole in the grid's font; at
// least the design's width.
int numberColumnWidth(const vcl::StringGrid* grid) {
    const QFontMetrics metrics(grid->font());
    QChar widestDigit = u'0';
    for (char16_t digit = u'1'; digit <= u'9'; ++digit)
        if (metrics.horizontalAdvance(QChar(digit)) > metrics.horizontalAdvance(widestDigit))
            widestDigit = QChar(digit);
    const auto digits = QString::number(std::max(1, grid->rowCount() - 1)).size();
    return std::max({core::kNumberColumnWidth, grid->widthToShow(QString(digits, widestDigit)),
                     grid->widthToShow(grid->cell(0, 0))});
}

// The grid scrolled to its top with row 1 current, or its last row current and shown.
void goToFirstCard(vcl::StringGrid* grid) {
    grid->setTopRow(0);
    grid->setRow(1);
}

void goToLastCard(vcl::StringGrid* grid) {
    grid->setRow(grid->rowCount() - 1);
}

} // namespace

void TForm1::N10Click() {
    const bool cards = hasCards(StringGrid3);
    enable({Mn3Save, Mn3Clear, Mn3Mix}, cards);
    Mn3Del->setEnabled(cards && StringGrid3->row() > 0);
    Mn3Move->setEnabled(hasCards(StringGrid4));
}

void TForm1::N34Click() {
    enable({Mn4Save, Mn4move, Mn4Clear}, hasCards(StringGrid4));
}

void TForm1::PopupMenu3Popup() {
    const bool cards = hasCards(StringGrid3);
    enable({pu3clear, pu3save, pu3mix, pu3top, pu3bottom}, cards);
    pu3del->setEnabled(cards && StringGrid3->row() > 0);
    pu3move->setEnabled(hasCards(StringGrid4));
}

void TForm1::PopupMenu4Popup() {
    enable({pu4save, pu4clear, pu4move, pu4top, pu4bottom}, hasCards(StringGrid4));
}

void TForm1::pu3topClick() {
    goToFirstCard(StringGrid3);
}

void TForm1::pu3bottomClick() {
    goToLastCard(StringGrid3);
}

void TForm1::pu4topClick() {
    goToFirstCard(StringGrid4);
}

void TForm1::pu4bottomClick() {
    goToLastCard(StringGrid4);
}

// The to-learn grid's columns and the entry memos below it, from the grid's width and what its
// numbers need: each memo takes half of the width less 14, the answer memo starting where the
// question memo ends.
void TForm1::ActResize3Execute() {
    const core::ToLearnLayout layout =
        core::toLearnLayout(StringGrid3->width(), numberColumnWidth(StringGrid3));
    setColumns(StringGrid3, layout.columns);
    Mm1->resize(layout.memoWidth, Mm1->height());
    Mm2->setGeometry(layout.answerMemoLeft, Mm2->y(), layout.memoWidth, Mm2->height());
}

void TForm1::ActResize4Execute() {
    setColumns(StringGrid4,
               core::learntColumns(StringGrid4->width(), numberColumnWidth(StringGrid4)));
}

// A list's font and background go through its settings row: the to-learn list's reach the entry
// memos too, the learnt list's are its own.
void TForm1::mn3fontClick() {
    chooseFont(FontRow::ToLearn);
}

void TForm1::mn4fontClick() {
    chooseFont(FontRow::Learnt);
}

void TForm1::mn3colClick() {
    chooseColor({ColorRow::ToLearn});
}

void TForm1::mn4colClick() {
    chooseColor({ColorRow::Learnt});
}

} // namespace lexorin::forms
