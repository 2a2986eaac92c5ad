// Drill input: the card area's clicks and double clicks for either side, the middle button, the
// keys of the drill page, the card area's pop-up and the blinking of the help item.
#include "tform1.h"

#include "list_history.h"

#include "main_unit.h"

namespace lexorin::forms {

namespace {
const QString kAutoOn = QStringLiteral("Режим автоматической работы включен.");
const QString kAutoOff = QStringLiteral("Режим автоматической работы выключен.");
} // namespace

void TForm1::CheckBox2Click() {
    if (CheckBox2->isChecked()) {
        CheckBox2->setToolTip(kAutoOn);
        lblauto->hide();
    } else {
        ActStop.Execute();
        CheckBox2->setToolTip(kAutoOff);
        t1->setEnabled(true);
        if (MnShowInd->isChecked())
            lblauto->show();
    }
    UpdatePauseLabel(*this);
}

// In automatic mode a click starts or pauses the drill, except the click that brought the
// window back (within 500 ms of the reactivation, with the pause option on).
static void automaticClick(TForm1& f) {
    if (f.MnStart->isEnabled())
        f.ActStart.Execute();
    else if (f.Deactivated && f.CheckBox1->isChecked())
        return;
    else
        f.ActStop.Execute();
}

// Shows a side of the card at CurRow: the question is also stacked on its boundary.
static void showSide(TForm1& f, TForm1::Side side) {
    if (side == TForm1::Side::Question) {
        ShowQuestion(f);
        LayoutQuestion(f);
    } else {
        ShowAnswer(f);
    }
    f.sayShown(side);
}

static bool& revealedFlag(TForm1& f, TForm1::Side side) {
    return side == TForm1::Side::Question ? f.QuestionRevealed : f.AnswerRevealed;
}

// In manual mode a click on a side reveals that side of the card on display when only the
// other side is shown, or else draws a new card and shows this side only.
void TForm1::sideClick(Side side) {
    if (CheckBox2->isChecked()) {
        automaticClick(*this);
        return;
    }
    bool& revealed = revealedFlag(*this, side);
    revealed = false;
    const vcl::Label* own = side == Side::Question ? Lb0 : Lb1;
    const vcl::Label* other = side == Side::Question ? Lb1 : Lb0;
    if (!other->caption().isEmpty() && own->caption().isEmpty()) {
        revealed = true;
        showSide(*this, side);
        return;
    }
    ClearLines(*this);
    if (StringGrid3->rowCount() == 1) {
        ActLoad.Execute();
        return;
    }
    PickCard(*this);
    showSide(*this, side);
}

void TForm1::Pn1DblClick() {
    if (!CheckBox2->isChecked())
        ACTDOUBLE1.Execute();
    UpdatePauseLabel(*this);
}

void TForm1::Pn2DblClick() {
    if (!CheckBox2->isChecked())
        ACTDOUBLE2.Execute();
}

void TForm1::sideDoubleClick(Side side) {
    if (!revealedFlag(*this, side))
        return;
    ClearLines(*this);
    PickCard(*this);
    showSide(*this, side);
}

// The middle button retires the card at CurRow, in either mode and any drill state.
void TForm1::Pn1MouseDown(Qt::MouseButton button) {
    if (button != Qt::MiddleButton)
        return;
    ClearLines(*this);
    Re1->setText(QString());
    Re2->setText(QString());
    history().retire();
}

void TForm1::FormKeyPress(QChar key) {
    if (!isDrillPageActive())
        return;
    const bool automatic = CheckBox2->isChecked();
    switch (key.unicode()) {
    case ' ':
        // The keyboard goes to the page control, so that no control takes the key as well. The
        // drill page's own controls keep it: the card area does nothing with Space, and the mode
        // switch leaves Space to this key.
        if (!TabSheet1->isAncestorOf(focusWidget()))
            PageControl1->setFocus();
        CheckBox2->toggle();
        actcheckbox2.Execute();
        break;
    case 13:
        if (automatic) {
            if (MnStart->isEnabled())
                ActStart.Execute();
            else
                ActStop.Execute();
            UpdatePauseLabel(*this);
        } else {
            ClearLines(*this);
            PickCard(*this);
            ShowAnswer(*this);
            ShowQuestion(*this);
            LayoutQuestion(*this);
            sayShown(Side::Question);
            sayShown(Side::Answer);
        }
        break;
    case '1':
        if (!automatic)
            ActPn1.Execute();
        break;
    case '2':
        if (!automatic)
            ActPn2.Execute();
        break;
    case '3':
        ActPn12.Execute();
        break;
    default:
        break;
    }
}

// Before the card area's menu opens (and on key "3"): a drill whose timers are on pauses.
void TForm1::PU01Popup() {
    if (Timer1->enabled() || Timer2->enabled())
        ActStop.Execute();
    for (QAction* item : PU01->actions())
        if (!item->isSeparator())
            item->setVisible(true);
}

// Blinks the help item's question mark six times, once per run.
void TForm1::t1Timer() {
    const int n = t1Tag;
    if (n <= 11)
        mnHelp->setText(n % 2 == 0 ? QStringLiteral(" ") : QStringLiteral("&?"));
    if (n >= 11)
        t1->setEnabled(false);
    t1Tag = n + 1;
}

} // namespace lexorin::forms
