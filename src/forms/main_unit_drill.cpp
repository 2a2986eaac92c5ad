// The drill's routines: picking a card, retiring it, the count of cards left and the pause label.
#include "main_unit.h"

#include "list_history.h"
#include "tform1.h"

#include <string>

namespace lexorin::forms {

namespace {

constexpr int kQuestion = 1;
constexpr int kAnswer = 2;
constexpr int kCounter = 3;

// A cell of the to-learn list just set by the drill, reported to the window's journal.
void cellSet(TForm1& f, int column, int row, const QString& text) {
    const std::string utf8 = text.toStdString();
    core::ListChange change;
    change.kind = core::ListChange::Kind::SetCell;
    change.column = column;
    change.row = row;
    change.texts[0] = utf8;
    f.listChanged(change);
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

        if (list.cell(kCounter, f.CurRow).isEmpty()) {
            list.setCell(kCounter, f.CurRow, QStringLiteral("0"));
            cellSet(f, kCounter, f.CurRow, QStringLiteral("0"));
        }
        if (f.CheckBox2->isChecked()) {
            const QString counted = QString::number(list.cell(kCounter, f.CurRow).toInt() + 1);
            list.setCell(kCounter, f.CurRow, counted);
            cellSet(f, kCounter, f.CurRow, counted);
        }
        f.Re1->setText(list.cell(kQuestion, f.CurRow));
        f.Re2->setText(list.cell(kAnswer, f.CurRow));

        if (isBlank(f.Re1->text()) && isBlank(f.Re2->text())) {
            DeleteCard(list, f.CurRow);
            f.history().noteDeleted(core::ListId::ToLearn, f.CurRow);
            f.listChanged({.kind = core::ListChange::Kind::DeleteRow, .row = f.CurRow});
            continue;
        }
        if (list.cell(kCounter, f.CurRow).toInt() >= f.Edit4->text().toInt())
            MarkLearnt(f);
        return;
    }
}

// The drill's own retirement: not a step of the undo history, which only notes it.
void MarkLearnt(TForm1& f) {
    // No card at CurRow (before the first draw, or after the drawn card left): nothing moves,
    // so that no header or empty row reaches the learnt list.
    if (f.CurRow < 1 || f.CurRow >= f.StringGrid3->rowCount())
        return;
    RetireRow(f, f.CurRow);
    f.listChanged({.kind = core::ListChange::Kind::Retire, .row = f.CurRow});
    f.history().noteDeleted(core::ListId::ToLearn, f.CurRow);
    f.history().noteAppended(core::ListId::Learnt);
}

void RetireRow(TForm1& f, int row) {
    vcl::StringGrid& study = *f.StringGrid3;
    f.Lbl44->setCaption(QString::number(f.Lbl44->caption().toInt() - 1));
    f.Lbl444->setCaption(f.Lbl44->caption());
    f.Lbl33->setCaption(QString::number(f.Lbl33->caption().toInt() + 1));
    f.Lbl333->setCaption(f.Lbl33->caption());

    vcl::StringGrid& learnt = *f.StringGrid4;
    learnt.setRowCount(learnt.rowCount() + 1);
    const int at = learnt.rowCount() - 1;
    learnt.setCell(0, at, QString::number(at));
    learnt.setCell(kQuestion, at, study.cell(kQuestion, row));
    learnt.setCell(kAnswer, at, study.cell(kAnswer, row));
    f.LearntAdded = true;
    DeleteCard(study, row);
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
