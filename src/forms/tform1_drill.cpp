// Drill control: start, stop, pause and resume, the automatic cycle's two timers, the window's
// activation, the dialogs' suspension of the drill, and the indicators and clocks.
#include "tform1.h"

#include "long_work.h"

#include "core/state/duration_text.h"
#include "main_unit.h"

namespace lexorin::forms {

namespace {
// The learning time shown so far, read back from its label.
std::int64_t shownLearningTime(const TForm1& f) {
    return core::parseDurationText(f.Lbl22->caption().toStdString()).value_or(0);
}
} // namespace

// Start, or restart with a new card at once. On an empty list the load command is offered
// (unless the card retired last is still on display) and a successful load starts again.
void TForm1::ActStartExecute() {
    Paused = false;
    Stopped = false;
    if (StringGrid3->rowCount() == 1) {
        if (!Lb0->caption().isEmpty() || !Lb1->caption().isEmpty()) {
            UpdatePauseLabel(*this);
            return;
        }
        ActLoad.Execute();
        // The file is read off the window's thread: the drill starts once its cards are in.
        longWork().then([this] {
            if (StringGrid3->rowCount() > 1)
                ActStart.Execute();
        });
        return;
    }
    Running = true;
    ActTimer1.Execute();
    MnStart->setEnabled(false);
    MnStop->setEnabled(true);
    LearnTimeBase = shownLearningTime(*this);
    DrillStart = now();
    UpdatePauseLabel(*this);
}

// Pause: the cycle stops advancing; a pending second half still comes.
void TForm1::ActStopExecute() {
    silence();
    Running = false;
    Timer1->setEnabled(false);
    MnStart->setEnabled(true);
    MnStop->setEnabled(false);
    Paused = true;
    UpdatePauseLabel(*this);
}

// Full stop: as a pause, and the display is cleared; a pending second half shows nothing.
void TForm1::MnStopClick() {
    ActStop.Execute();
    Stopped = true;
    MnStop->setEnabled(false);
    ClearLines(*this);
    Paused = false;
    UpdatePauseLabel(*this);
}

void TForm1::MnStartClick() {
    CheckBox2->setChecked(true);
    ActStart.Execute();
}

// Resume without a new card: the next card follows one question delay later.
void TForm1::ActsoftstartExecute() {
    Stopped = false;
    Running = true;
    Timer1->setEnabled(true);
    MnStart->setEnabled(false);
    MnStop->setEnabled(true);
    LearnTimeBase = shownLearningTime(*this);
    DrillStart = now();
    Paused = false;
}

// One step of the cycle: draw a card and show its first half (or the whole card when the
// answer delay is 0). An empty list clears the display and stops the drill fully.
void TForm1::ActTimer1Execute() {
    if (!Running)
        return;
    Timer1->setEnabled(true);
    if (StringGrid3->rowCount() == 1) {
        Re1->setText(QString());
        Re2->setText(QString());
        ClearLines(*this);
        ActStopFull.Execute();
    } else {
        PickCard(*this);
    }
    if (RadioButton1->isChecked())
        QuestionFirst = true;
    if (RadioButton2->isChecked())
        QuestionFirst = false;
    if (RadioButton3->isChecked())
        QuestionFirst = random().below(2) == 1;

    if (Edit2->text().toInt() != 0) {
        Timer1->setEnabled(false);
        Timer2->setEnabled(true);
        if (QuestionFirst) {
            for (vcl::Label* l : answerLines())
                l->setCaption(QString());
            ShowQuestion(*this);
            LayoutQuestion(*this);
            sayShown(Side::Question);
        } else {
            for (vcl::Label* l : questionLines())
                l->setCaption(QString());
            ShowAnswer(*this);
            sayShown(Side::Answer);
        }
    } else {
        ShowQuestion(*this);
        ShowAnswer(*this);
        LayoutQuestion(*this);
        sayShown(Side::Question);
        sayShown(Side::Answer);
    }
}

// The answer delay has passed: show the second half and wait the question delay.
void TForm1::Timer2Timer() {
    if (Stopped)
        return;
    Timer2->setEnabled(false);
    if (Running)
        Timer1->setEnabled(true);
    if (QuestionFirst) {
        ShowAnswer(*this);
        sayShown(Side::Answer);
    } else {
        ShowQuestion(*this);
        LayoutQuestion(*this);
        sayShown(Side::Question);
    }
}

void TForm1::ApplicationEvents1Deactivate() {
    if (CheckBox1->isChecked()) {
        Running = false;
        silence();
    }
    Deactivated = true;
}

// Back in the program: a live drill on the drill page draws a new card at once, unless the
// About or Help window is open. The click that brought the window back is ignored for 500 ms.
void TForm1::ApplicationEvents1Activate() {
    const bool aboutOpen = Form2 && Form2->isVisible();
    const bool helpOpen = Form3 && Form3->isVisible();
    if (!MnStart->isEnabled() && isDrillPageActive() && !aboutOpen && !helpOpen) {
        Running = true;
        ActTimer1.Execute();
    }
    t2->setEnabled(true);
}

void TForm1::t2Timer() {
    t2->setEnabled(false);
    Deactivated = false;
}

// The font and colour dialogs suspend the cycle while they are open...
void TForm1::Fd1Show() {
    silence();
    Running = false;
    Timer1->setEnabled(false);
}

// ...and a live drill on the drill page starts again with a new card when they close.
void TForm1::Fd1Close() {
    if (isDrillPageActive() && !Stopped && !MnStart->isEnabled())
        ActStart.Execute();
}

// The learning clock runs only while the cycle may advance.
void TForm1::Timer3Timer() {
    Lbl11->setCaption(QString::fromStdString(core::durationText(now() - ProgramStart)));
    if (Running)
        Lbl22->setCaption(
            QString::fromStdString(core::durationText(now() + LearnTimeBase - DrillStart)));
}

void TForm1::MnShowIndClick() {
    MnShowInd->setChecked(!MnShowInd->isChecked());
    const bool on = MnShowInd->isChecked();
    Lbl444->setVisible(on);
    Lbl333->setVisible(on);
    lblauto->setVisible(on && !CheckBox2->isChecked());
    UpdatePauseLabel(*this);
}

} // namespace lexorin::forms
