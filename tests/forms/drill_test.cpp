// Drill control and the automatic cycle: start, pause and full stop, the two delays, the load
// offer on an empty list, and the suspensions by dialogs, pages and window activation.
#include "form_fixture.h"

#include <QtTest>

#include <memory>

using namespace lexorin;
using lexorin::test::captions;
using lexorin::test::fiveLines;
using lexorin::test::FormFixture;

namespace {

// True only when all ten labels, five per half, are blank.
bool displayEmpty(const forms::TForm1& f) {
    return captions(f.questionLines()) == fiveLines({}) &&
           captions(f.answerLines()) == fiveLines({});
}

// The three states a test puts the form in before it issues the command under test.
enum class DrillState { Stopped, Running, Paused };

void bringTo(forms::TForm1& f, DrillState state) {
    // Stopped needs no action: the fixture hands over a form that has not been started.
    if (state == DrillState::Stopped)
        return;
    // Starting draws a card, so the caller must have queued enough random values for it.
    f.ActStart.Execute();
    if (state == DrillState::Paused)
        f.ActStop.Execute();
}

// Opens the font (0) or colour (1) dialog with a confirmed answer and whileOpen behind it.
void openAppearanceDialog(FormFixture& fx, int which, std::function<void()> whileOpen) {
    // Any value other than 0 opens the colour dialog.
    if (which == 0) {
        // The pushed answer is consumed by the Execute below, and whileOpen runs while that dialog
        // counts as open.
        fx.dialogs.push(std::optional<QFont>(QFont()), std::move(whileOpen));
        fx.form->Fd1.Execute();
    } else {
        fx.dialogs.push(std::optional<QColor>(QColor(Qt::red)), std::move(whileOpen));
        fx.form->ColorDialog1.Execute();
    }
}

} // namespace

// Lets QTest::addColumn and QFETCH carry the enum, which Qt's meta-type system requires for a
// custom type.
Q_DECLARE_METATYPE(DrillState)

class DrillTest : public QObject {
    Q_OBJECT
private slots:
    void command_fromState_setsDrillState_data();
    void command_fromState_setsDrillState();
    void start_emptyList_offersLoadWhileStopped_data();
    void start_emptyList_offersLoadWhileStopped();
    void start_emptyListRetiredCardShown_noDialogNoStart();
    void cycle_lastCardRetired_staysUntilNextTickThenStopsFully();
    void cycle_answerDelayZero_showsWholeCardWithoutTimer2();
    void cycle_ticks_firstHalfSecondHalfNextCard_data();
    void cycle_ticks_firstHalfSecondHalfNextCard();
    void pause_duringAnswerDelay_secondHalfComesNoNextCard();
    void fullStop_duringAnswerDelay_secondHalfNeverComes();
    void answerDelay_interruptedAndStartedAgain_keptOrBegunAfresh_data();
    void answerDelay_interruptedAndStartedAgain_keptOrBegunAfresh();
    void appearanceDialog_whileRunning_suspendsAndRestartsOnClose_data();
    void appearanceDialog_whileRunning_suspendsAndRestartsOnClose();
    void appearanceDialog_whilePausedOrStopped_closeChangesNothing_data();
    void appearanceDialog_whilePausedOrStopped_closeChangesNothing();
    void pageSwitch_awayAndBack_resumesLiveDrillWithCardKept_data();
    void pageSwitch_awayAndBack_resumesLiveDrillWithCardKept();
    void deactivation_thenActivation_drawsNewCard_data();
    void deactivation_thenActivation_drawsNewCard();
    void activation_conditions_resumeOnlyLiveDrillOnDrillPage_data();
    void activation_conditions_resumeOnlyLiveDrillOnDrillPage();
};

void DrillTest::command_fromState_setsDrillState_data() {
    QTest::addColumn<DrillState>("from");
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("running");
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<bool>("paused");
    QTest::addColumn<bool>("startEnabled");
    QTest::addColumn<bool>("timer1");
    QTest::addColumn<bool>("timer2");
    QTest::addColumn<bool>("drawn");
    // cleared means the display was emptied; drawn means the random source was consulted during
    // the command.
    QTest::addColumn<bool>("cleared");
    using S = DrillState;
    //                                     from   auto  command        run    stop   pause  start T1
    //                                     T2     drawn  cleared
    QTest::newRow("stopped, start") << S::Stopped << true << "ActStart" << true << false << false
                                    << false << false << true << true << false;
    // A start while running is not ignored: it draws a new card at once and keeps the answer delay
    // running.
    QTest::newRow("running, start draws at once")
        << S::Running << true << "ActStart" << true << false << false << false << false << true
        << true << false;
    // Pausing stops the question delay but leaves the answer delay running, so the pending second
    // half can still come.
    QTest::newRow("running, pause") << S::Running << true << "ActStop" << false << false << true
                                    << true << false << true << false << false;
    // A full stop clears the display and enables the menu start, yet the answer delay stays on;
    // its later tick shows nothing.
    QTest::newRow("running, full stop") << S::Running << true << "MnStopClick" << false << true
                                        << false << true << false << true << false << true;
    QTest::newRow("paused, start") << S::Paused << true << "ActStart" << true << false << false
                                   << false << false << true << true << false;
    // A soft start from pause resumes without a draw, keeping the card and the pending answer
    // delay.
    QTest::newRow("paused, soft start") << S::Paused << true << "Actsoftstart" << true << false
                                        << false << false << true << true << false << false;
    // A soft start from stopped also skips the draw, so the display stays blank and only the
    // question delay runs.
    QTest::newRow("stopped, soft start") << S::Stopped << true << "Actsoftstart" << true << false
                                         << false << false << true << false << false << false;
    // With automatic mode off, MnStartClick draws and runs, and the check below shows it turns
    // automatic mode back on.
    QTest::newRow("manual, menu start") << S::Stopped << false << "MnStartClick" << true << false
                                        << false << false << false << true << true << false;
}

void DrillTest::command_fromState_setsDrillState() {
    QFETCH(DrillState, from);
    QFETCH(bool, automatic);
    QFETCH(QString, command);
    QFETCH(bool, running);
    QFETCH(bool, stopped);
    QFETCH(bool, paused);
    QFETCH(bool, startEnabled);
    QFETCH(bool, timer1);
    QFETCH(bool, timer2);
    QFETCH(bool, drawn);
    QFETCH(bool, cleared);
    FormFixture fx;
    forms::TForm1& f = fx.startWithCards(3);
    // Card indexes handed out in order to the draws the drill makes.
    fx.random.values = {0, 1, 2};
    f.CheckBox2->setChecked(automatic);
    bringTo(f, from);
    // The count of random values asked for before the command; a larger count afterwards means the
    // command drew a card.
    const int asked = fx.random.asked;
    if (command == "ActStart")
        f.ActStart.Execute();
    else if (command == "ActStop")
        f.ActStop.Execute();
    else if (command == "MnStopClick")
        f.MnStopClick();
    else if (command == "Actsoftstart")
        f.Actsoftstart.Execute();
    else if (command == "MnStartClick")
        f.MnStartClick();
    QCOMPARE(f.Running, running);
    QCOMPARE(f.Stopped, stopped);
    QCOMPARE(f.Paused, paused);
    QCOMPARE(f.MnStart->isEnabled(), startEnabled);
    QCOMPARE(f.MnStop->isEnabled(), !startEnabled);
    QCOMPARE(f.Timer1->enabled(), timer1);
    QCOMPARE(f.Timer2->enabled(), timer2);
    QCOMPARE(fx.random.asked > asked, drawn);
    // An empty display is expected when the command cleared it, or when starting from stopped with
    // no draw, since nothing was ever shown.
    QCOMPARE(displayEmpty(f), cleared || (from == DrillState::Stopped && !drawn));
    QVERIFY(f.CheckBox2->isChecked() || command != "MnStartClick");
    QVERIFY(fx.errors.isEmpty());
}

void DrillTest::start_emptyList_offersLoadWhileStopped_data() {
    QTest::addColumn<bool>("load");
    QTest::newRow("cards loaded") << true;
    QTest::newRow("cancelled") << false;
}

void DrillTest::start_emptyList_offersLoadWhileStopped() {
    QFETCH(bool, load);
    FormFixture fx;
    // The card list stays empty after start; the two cards are written to a file that the load
    // dialog can return.
    fx.writeCards("more", 2);
    forms::TForm1& f = fx.start();
    // Question-first order, so Lb0 shows the loaded card's question.
    f.RadioButton1->setChecked(true);
    // Picks the second of the two loaded cards, hence "q2" below.
    fx.random.values = {1};
    bool checked = false;
    // The dialog answer is the file's path, or no path when cancelled; the callback shows the
    // drill is still fully stopped while the dialog is open.
    fx.dialogs.push(load ? std::optional<QString>(fx.path("more")) : std::optional<QString>(), [&] {
        checked = true;
        QVERIFY(f.Stopped);
        QVERIFY(!f.Running);
        QVERIFY(!f.Paused);
        QVERIFY(f.MnStart->isEnabled());
    });
    f.ActStart.Execute();
    f.finishWork();
    QVERIFY(checked);
    QVERIFY(fx.dialogs.empty());
    QCOMPARE(f.Running, load);
    QCOMPARE(f.Stopped, !load);
    QCOMPARE(f.MnStart->isEnabled(), !load);
    // Lbl44 reads 2 after the two cards load and 0 when loading is cancelled.
    QCOMPARE(f.Lbl44->caption(), load ? QStringLiteral("2") : QStringLiteral("0"));
    QCOMPARE(f.Lb0->caption(), load ? QStringLiteral("q2") : QString());
    QVERIFY(f.LblPause->isHidden());
}

void DrillTest::start_emptyListRetiredCardShown_noDialogNoStart() {
    FormFixture fx;
    forms::TForm1& f = fx.startWithCards(1);
    // With UpDown4 at 1 the only card leaves StringGrid3 on its first draw, leaving one row, yet
    // it stays on display.
    f.UpDown4->setPosition(1);
    f.ActStart.Execute();
    QCOMPARE(f.StringGrid3->rowCount(), 1);
    QCOMPARE(f.Lb0->caption(), QStringLiteral("q1"));
    f.ActStop.Execute();
    // The list is empty but a card is shown, so this start neither offers the load dialog nor
    // starts the drill.
    f.ActStart.Execute();
    // An unexpected dialog would have thrown: the queue is empty.
    QCOMPARE(fx.dialogs.asked(), 0);
    QVERIFY(fx.errors.isEmpty());
    QVERIFY(!f.Running);
    QVERIFY(!f.Paused);
    QVERIFY(f.MnStart->isEnabled());
    QCOMPARE(f.Lb0->caption(), QStringLiteral("q1"));
}

void DrillTest::cycle_lastCardRetired_staysUntilNextTickThenStopsFully() {
    FormFixture fx;
    forms::TForm1& f = fx.startWithCards(1);
    // As above, the one card leaves the list on its first draw, and StringGrid4 gains a row.
    f.UpDown4->setPosition(1);
    f.ActStart.Execute();
    QCOMPARE(f.StringGrid3->rowCount(), 1);
    QCOMPARE(f.StringGrid4->rowCount(), 2);
    QCOMPARE(f.Lb0->caption(), QStringLiteral("q1"));
    // The answer half of the retired card still comes, and the question delay starts after it.
    f.Timer2->fire();
    QCOMPARE(f.Lb1->caption(), QStringLiteral("a1"));
    QVERIFY(f.Timer1->enabled());
    // The next tick finds the list empty and stops fully: labels and both engine texts are
    // cleared, the menu flips and the question delay is off.
    f.Timer1->fire();
    QVERIFY(displayEmpty(f));
    QCOMPARE(f.Re1->text(), QString());
    QCOMPARE(f.Re2->text(), QString());
    QVERIFY(f.Stopped);
    QVERIFY(!f.Running);
    QVERIFY(!f.Paused);
    QVERIFY(f.MnStart->isEnabled());
    QVERIFY(!f.MnStop->isEnabled());
    QVERIFY(!f.Timer1->enabled());
    // Stopped, the pending second half shows nothing.
    f.Timer2->fire();
    QVERIFY(displayEmpty(f));
    QVERIFY(fx.errors.isEmpty());
}

void DrillTest::cycle_answerDelayZero_showsWholeCardWithoutTimer2() {
    FormFixture fx;
    forms::TForm1& f = fx.startWithCards(2);
    // A zero answer delay shows both halves together, so Timer2 is never started and Timer1 alone
    // moves the cycle on.
    f.UpDown2->setPosition(0);
    fx.random.values = {0, 1};
    f.ActStart.Execute();
    QCOMPARE(f.Lb0->caption(), QStringLiteral("q1"));
    QCOMPARE(f.Lb1->caption(), QStringLiteral("a1"));
    QVERIFY(f.Timer1->enabled());
    QVERIFY(!f.Timer2->enabled());
    f.Timer1->fire();
    QCOMPARE(f.Lb0->caption(), QStringLiteral("q2"));
    QCOMPARE(f.Lb1->caption(), QStringLiteral("a2"));
    QVERIFY(f.Timer1->enabled());
    QVERIFY(!f.Timer2->enabled());
}

void DrillTest::cycle_ticks_firstHalfSecondHalfNextCard_data() {
    // The script feeds the random source; orders 1 and 2 use one value per draw, random order two,
    // so two draws use up the whole list.
    QTest::addColumn<int>("order"); // 1 question first, 2 answer first, 3 random
    QTest::addColumn<QList<int>>("script");
    QTest::addColumn<bool>("questionFirst");
    QTest::newRow("question first") << 1 << QList<int>{0, 1} << true;
    QTest::newRow("answer first") << 2 << QList<int>{0, 1} << false;
    QTest::newRow("random, question") << 3 << QList<int>{0, 1, 1, 1} << true;
    QTest::newRow("random, answer") << 3 << QList<int>{0, 0, 1, 0} << false;
}

void DrillTest::cycle_ticks_firstHalfSecondHalfNextCard() {
    QFETCH(int, order);
    QFETCH(QList<int>, script);
    QFETCH(bool, questionFirst);
    FormFixture fx;
    forms::TForm1& f = fx.startWithCards(2);
    QRadioButton* radio[] = {f.RadioButton1, f.RadioButton2, f.RadioButton3};
    // The order number picks the matching radio button, 1 to 3 mapped to indexes 0 to 2.
    radio[order - 1]->setChecked(true);
    fx.random.values.assign(script.begin(), script.end());
    // From the other order, so that the draw must set it.
    f.QuestionFirst = !questionFirst;
    const QString first = questionFirst ? "q" : "a";
    const QString second = questionFirst ? "a" : "q";
    // First line of the question half (Lb0) or of the answer half (Lb1).
    auto firstLine = [&](bool question) { return question ? f.Lb0->caption() : f.Lb1->caption(); };

    // The first tick shows only the first half and starts Timer2 for the second.
    f.ActStart.Execute();
    QCOMPARE(f.QuestionFirst, questionFirst);
    QCOMPARE(firstLine(questionFirst), first + "1");
    QCOMPARE(firstLine(!questionFirst), QString());
    QVERIFY(!f.Timer1->enabled());
    QVERIFY(f.Timer2->enabled());

    // Timer2 shows the second half and hands over to Timer1 for the question delay.
    f.Timer2->fire();
    QCOMPARE(firstLine(questionFirst), first + "1");
    QCOMPARE(firstLine(!questionFirst), second + "1");
    QVERIFY(f.Timer1->enabled());
    QVERIFY(!f.Timer2->enabled());

    // Timer1 draws the next card and shows only its first half again.
    f.Timer1->fire();
    QCOMPARE(firstLine(questionFirst), first + "2");
    QCOMPARE(firstLine(!questionFirst), QString());
    QVERIFY(!f.Timer1->enabled());
    QVERIFY(f.Timer2->enabled());
    QVERIFY(fx.random.values.empty());
}

void DrillTest::pause_duringAnswerDelay_secondHalfComesNoNextCard() {
    FormFixture fx;
    forms::TForm1& f = fx.startWithCards(2);
    fx.random.values = {0, 1};
    f.ActStart.Execute();
    f.ActStop.Execute();
    // Pausing leaves the answer delay running and shows LblPause.
    QVERIFY(f.Timer2->enabled());
    QVERIFY(!f.LblPause->isHidden());
    // The second half still comes while paused, but no question delay follows it.
    f.Timer2->fire();
    QCOMPARE(f.Lb0->caption(), QStringLiteral("q1"));
    QCOMPARE(f.Lb1->caption(), QStringLiteral("a1"));
    QVERIFY(!f.Timer1->enabled());
    QVERIFY(!f.Timer2->enabled());
    // A late tick of the question delay draws nothing while paused.
    const int asked = fx.random.asked;
    // Even a late Timer1 tick draws nothing while paused.
    f.Timer1->fire();
    QCOMPARE(fx.random.asked, asked);
    QCOMPARE(f.Lb0->caption(), QStringLiteral("q1"));
    QVERIFY(f.Paused);
}

void DrillTest::fullStop_duringAnswerDelay_secondHalfNeverComes() {
    FormFixture fx;
    forms::TForm1& f = fx.startWithCards(2);
    f.ActStart.Execute();
    QCOMPARE(f.Lb0->caption(), QStringLiteral("q1"));
    // A full stop clears the display and hides LblPause even though a second half was pending.
    f.MnStopClick();
    QVERIFY(displayEmpty(f));
    QVERIFY(f.LblPause->isHidden());
    // Both ticks of the still-enabled Timer2 show nothing, since the drill is stopped.
    f.Timer2->fire();
    f.Timer2->fire();
    QVERIFY(displayEmpty(f));
    QVERIFY(f.Timer2->enabled());
    QVERIFY(!f.Timer1->enabled());
    QVERIFY(f.Stopped);
}

void DrillTest::answerDelay_interruptedAndStartedAgain_keptOrBegunAfresh_data() {
    QTest::addColumn<bool>("secondHalfShown");
    QTest::addColumn<QString>("interruption");
    QTest::addColumn<bool>("begunAfresh");
    // An answer delay still under way is kept by the next start, so that its second half can
    // come sooner than a whole delay; once it has ended, the next draw begins a new one.
    QTest::newRow("pause during the delay") << false << "pause" << false;
    QTest::newRow("full stop during the delay") << false << "full stop" << false;
    QTest::newRow("pause after the second half") << true << "pause" << true;
    QTest::newRow("full stop after the second half") << true << "full stop" << true;
    QTest::newRow("next card after the second half") << true << "" << true;
}

void DrillTest::answerDelay_interruptedAndStartedAgain_keptOrBegunAfresh() {
    QFETCH(bool, secondHalfShown);
    QFETCH(QString, interruption);
    QFETCH(bool, begunAfresh);
    FormFixture fx;
    forms::TForm1& f = fx.startWithCards(3);
    fx.random.values = {0, 1, 2};
    f.ActStart.Execute();
    QVERIFY(f.Timer2->enabled());
    if (secondHalfShown) {
        f.Timer2->fire();
        QVERIFY(!f.Timer2->enabled());
    }
    // starts counts how often Timer2 was started, and remainingTime shows how far the delay has
    // run.
    const int starts = f.Timer2->starts();
    const int remaining = f.Timer2->remainingTime();
    if (interruption == "pause")
        f.ActStop.Execute();
    else if (interruption == "full stop")
        f.MnStopClick();
    // With no interruption, the question delay's tick draws the next card and begins a new answer
    // delay.
    if (interruption.isEmpty())
        f.Timer1->fire();
    else
        f.ActStart.Execute();
    QVERIFY(f.Timer2->enabled());
    QCOMPARE(f.Timer2->starts(), starts + (begunAfresh ? 1 : 0));
    // A delay that was kept has only run further, so no more time than before remains.
    if (!begunAfresh)
        QVERIFY(f.Timer2->remainingTime() <= remaining);
    QVERIFY(f.Running);
}

void DrillTest::appearanceDialog_whileRunning_suspendsAndRestartsOnClose_data() {
    QTest::addColumn<int>("dialog");
    QTest::newRow("font") << 0;
    QTest::newRow("colour") << 1;
}

void DrillTest::appearanceDialog_whileRunning_suspendsAndRestartsOnClose() {
    QFETCH(int, dialog);
    FormFixture fx;
    forms::TForm1& f = fx.startWithCards(3);
    // The second value is used after the dialog closes, so the restart shows card 3.
    fx.random.values = {0, 2};
    f.ActStart.Execute();
    QCOMPARE(f.Lb0->caption(), QStringLiteral("q1"));
    bool opened = false;
    // While the dialog is open the drill is suspended: Timer1 is off and a tick of it draws
    // nothing.
    openAppearanceDialog(fx, dialog, [&] {
        opened = true;
        QVERIFY(!f.Running);
        QVERIFY(!f.Timer1->enabled());
        const int asked = fx.random.asked;
        f.Timer1->fire();
        QCOMPARE(fx.random.asked, asked);
        QCOMPARE(f.Lb0->caption(), QStringLiteral("q1"));
        // The pending second half still comes, and the cycle does not go on from it.
        f.Timer2->fire();
        QCOMPARE(f.Lb1->caption(), QStringLiteral("a1"));
        // The second half still shows, but the question delay is not restarted from it.
        QVERIFY(!f.Timer1->enabled());
        f.Timer1->fire();
        QCOMPARE(f.Lb0->caption(), QStringLiteral("q1"));
    });
    QVERIFY(opened);
    QVERIFY(f.Running);
    // Closing the dialog restarts the drill with a fresh draw, showing only the first half and
    // starting a new answer delay.
    QCOMPARE(f.Lb0->caption(), QStringLiteral("q3"));
    QCOMPARE(f.Lb1->caption(), QString());
    QVERIFY(f.Timer2->enabled());
    QVERIFY(fx.errors.isEmpty());
}

void DrillTest::appearanceDialog_whilePausedOrStopped_closeChangesNothing_data() {
    QTest::addColumn<DrillState>("state");
    QTest::addColumn<int>("dialog");
    QTest::newRow("paused, font") << DrillState::Paused << 0;
    QTest::newRow("paused, colour") << DrillState::Paused << 1;
    QTest::newRow("stopped, font") << DrillState::Stopped << 0;
}

void DrillTest::appearanceDialog_whilePausedOrStopped_closeChangesNothing() {
    QFETCH(DrillState, state);
    QFETCH(int, dialog);
    FormFixture fx;
    forms::TForm1& f = fx.startWithCards(3);
    bringTo(f, state);
    const QStringList shown = captions(f.questionLines());
    const int asked = fx.random.asked;
    // An empty callback: the dialog is only opened and confirmed.
    openAppearanceDialog(fx, dialog, {});
    QVERIFY(!f.Running);
    QCOMPARE(f.Paused, state == DrillState::Paused);
    QCOMPARE(f.Stopped, state == DrillState::Stopped);
    QVERIFY(f.MnStart->isEnabled());
    // No draw took place and the captions are unchanged: closing the dialog does not start a
    // paused or stopped drill.
    QCOMPARE(fx.random.asked, asked);
    QCOMPARE(captions(f.questionLines()), shown);
}

void DrillTest::pageSwitch_awayAndBack_resumesLiveDrillWithCardKept_data() {
    QTest::addColumn<DrillState>("state");
    QTest::newRow("running") << DrillState::Running;
    QTest::newRow("paused") << DrillState::Paused;
    QTest::newRow("stopped") << DrillState::Stopped;
}

void DrillTest::pageSwitch_awayAndBack_resumesLiveDrillWithCardKept() {
    QFETCH(DrillState, state);
    FormFixture fx;
    forms::TForm1& f = fx.startWithCards(3);
    bringTo(f, state);
    // Fires the answer delay so that both halves are on display before the page switch, and can be
    // compared afterwards.
    f.Timer2->fire();
    const QStringList question = captions(f.questionLines());
    const QStringList answer = captions(f.answerLines());
    // Leaving the drill page suspends even a running drill and stops the question delay.
    f.PageControl1->setCurrentWidget(f.TabSheet3);
    QVERIFY(!f.Running);
    QVERIFY(!f.Timer1->enabled());
    // The fixture's clock at the moment of return; a resumed drill records it in DrillStart.
    fx.clock = 5000;
    const int asked = fx.random.asked;
    // Only a drill that was running resumes, without a draw and with both halves of the card kept
    // as they were.
    f.PageControl1->setCurrentWidget(f.TabSheet1);
    const bool live = state == DrillState::Running;
    QCOMPARE(f.Running, live);
    QCOMPARE(f.Timer1->enabled(), live);
    QCOMPARE(f.Paused, state == DrillState::Paused);
    QCOMPARE(fx.random.asked, asked);
    QCOMPARE(captions(f.questionLines()), question);
    QCOMPARE(captions(f.answerLines()), answer);
    if (live)
        QCOMPARE(f.DrillStart, 5000);
}

void DrillTest::deactivation_thenActivation_drawsNewCard_data() {
    QTest::addColumn<bool>("pauseOption");
    QTest::newRow("pause on deactivation") << true;
    QTest::newRow("keep running") << false;
}

void DrillTest::deactivation_thenActivation_drawsNewCard() {
    QFETCH(bool, pauseOption);
    FormFixture fx;
    forms::TForm1& f = fx.startWithCards(3);
    // CheckBox1 decides whether deactivation pauses the drill; either way the menu start stays
    // disabled.
    f.CheckBox1->setChecked(pauseOption);
    fx.random.values = {0, 1};
    f.ActStart.Execute();
    f.ApplicationEvents1Deactivate();
    QVERIFY(f.Deactivated);
    QCOMPARE(f.Running, !pauseOption);
    QVERIFY(!f.MnStart->isEnabled());
    // Activation resumes the drill with a new card and starts t2, while Deactivated stays set
    // until t2 fires.
    f.ApplicationEvents1Activate();
    QVERIFY(f.Running);
    QCOMPARE(f.Lb0->caption(), QStringLiteral("q2"));
    QVERIFY(f.t2->enabled());
    QVERIFY(f.Deactivated);
    // The tick of t2 stops it and clears Deactivated.
    f.t2->fire();
    QVERIFY(!f.t2->enabled());
    QVERIFY(!f.Deactivated);
}

void DrillTest::activation_conditions_resumeOnlyLiveDrillOnDrillPage_data() {
    QTest::addColumn<QString>("condition");
    QTest::newRow("about window open") << "about";
    QTest::newRow("help window open") << "help";
    QTest::newRow("paused") << "paused";
    QTest::newRow("other page") << "page";
}

void DrillTest::activation_conditions_resumeOnlyLiveDrillOnDrillPage() {
    QFETCH(QString, condition);
    FormFixture fx;
    forms::TForm1& f = fx.startWithCards(3);
    fx.random.values = {0, 1};
    f.ActStart.Execute();
    f.ApplicationEvents1Deactivate();
    // Each condition is set after deactivation and is one that keeps activation from resuming the
    // drill.
    if (condition == "about") {
        f.Form2->show();
    } else if (condition == "help") {
        f.newHelpWindow()->show();
    } else if (condition == "paused") {
        f.ActStop.Execute();
    } else {
        f.PageControl1->setCurrentWidget(f.TabSheet2);
    }
    const int asked = fx.random.asked;
    // Under each condition activation neither resumes nor draws, so q1 stays shown and t2 stays
    // enabled.
    f.ApplicationEvents1Activate();
    QVERIFY(!f.Running);
    QCOMPARE(fx.random.asked, asked);
    QCOMPARE(f.Lb0->caption(), QStringLiteral("q1"));
    QVERIFY(f.t2->enabled());
}

QTEST_MAIN(DrillTest)
#include "drill_test.moc"
