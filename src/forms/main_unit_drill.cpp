// The drill's routines: picking a card, retiring it, the count of cards left and the pause label.
#include "main_unit.h"

#include "list_changes.h"
#include "tform1.h"

#include "vcl/beep.h"

#include <string>

namespace lexorin::forms {

namespace {

constexpr int kQuestion = 1;
constexpr int kAnswer = 2;
constexpr int kCounter = 3;

// A counter of the to-learn list set by the drill.
void setCounter(TForm1& f, int row, const QString& text) {
    const std::string utf8 = text.toStdString();
    f.changes().apply(
        core::change::SetCell{core::ListId::ToLearn, core::Column::Counter, row, utf8});
}

bool isBlank(const QString& s) {
    for (QChar c : s)
        if (c.unicode() > 32)
            return false;
    return true;
}

} // namespace

// Draws the next card from the rotation window (the first cards of the to-learn list), never
// the row drawn last while the window holds more than one card. Automatic draws count the
// showing; blank cards are removed and the draw starts again; a card whose count reached the
// repeat limit is retired at once, while its texts stay in the engines to be shown.
// With no card left the draw ends without a card and leaves both texts empty.
void PickCard(TForm1& f) {
    // The card on show goes: what was said of it stops.
    f.silence();
    vcl::StringGrid& list = *f.StringGrid3;
    for (;;) {
        int n = list.rowCount() - 1;
        if (n < 1) {
            f.Re1->setText(QString());
            f.Re2->setText(QString());
            return;
        }
        const int rotation = f.Edit3->text().toInt();
        if (rotation < n)
            n = rotation;
        f.CurRow = 1 + f.random().below(n);
        if (n > 1)
            while (f.CurRow == f.PrevRow)
                f.CurRow = 1 + f.random().below(n);
        f.PrevRow = f.CurRow;

        if (list.cell(kCounter, f.CurRow).isEmpty())
            setCounter(f, f.CurRow, QStringLiteral("0"));
        if (f.CheckBox2->isChecked())
            setCounter(f, f.CurRow, QString::number(list.cell(kCounter, f.CurRow).toInt() + 1));
        f.Re1->setText(list.cell(kQuestion, f.CurRow));
        f.Re2->setText(list.cell(kAnswer, f.CurRow));

        if (isBlank(f.Re1->text()) && isBlank(f.Re2->text())) {
            DeleteCard(f, core::ListId::ToLearn, f.CurRow);
            continue;
        }
        if (list.cell(kCounter, f.CurRow).toInt() >= f.Edit4->text().toInt())
            MarkLearnt(f);
        return;
    }
}

// The drill's own retirement: not a step of the undo history, which sees it as the drill's.
void MarkLearnt(TForm1& f) {
    // No card at CurRow (before the first draw, or after the drawn card left): nothing moves,
    // so that no header or empty row reaches the learnt list.
    if (f.CurRow < 1 || f.CurRow >= f.StringGrid3->rowCount())
        return;
    RetireRow(f, f.CurRow);
}

void RetireRow(TForm1& f, int row) {
    f.changes().apply(core::change::Retire{row});
}

void DeleteCard(TForm1& f, core::ListId list, int index) {
    if (index != 0 && !f.changes().apply(core::change::DeleteRow{list, index}))
        vcl::beep();
}

void CountChange(TForm1& f, const core::ListChange& change) {
    const auto add = [](vcl::Label* label, vcl::Label* twin, int by) {
        label->setCaption(QString::number(label->caption().toInt() + by));
        twin->setCaption(label->caption());
    };
    if (std::holds_alternative<core::change::Retire>(change)) {
        add(f.Lbl44, f.Lbl444, -1);
        add(f.Lbl33, f.Lbl333, +1);
        f.LearntAdded = true;
    } else if (std::holds_alternative<core::change::ReturnCard>(change)) {
        add(f.Lbl33, f.Lbl333, -1);
    }
}

void UpdateRemaining(TForm1& f) {
    f.Lbl44->setCaption(QString::number(f.StringGrid3->rowCount() - 1));
    f.Lbl444->setCaption(f.Lbl44->caption());
}

void UpdatePauseLabel(TForm1& f) {
    f.LblPause->setVisible(f.Paused && f.CheckBox2->isChecked() && f.MnShowInd->isChecked() &&
                           f.StringGrid3->rowCount() > 1);
}

} // namespace lexorin::forms
