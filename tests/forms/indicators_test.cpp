// The indicators of the card area and the settings page, and the two clocks.
#include "form_fixture.h"

#include <QtTest>

using namespace lexorin;
using lexorin::test::FormFixture;

// Qt Test runs each private slot as one test; a slot ending in _data fills the table that QFETCH
// reads in the slot of the same name, and that slot then runs once per row.
class IndicatorsTest : public QObject {
    Q_OBJECT
private slots:
    void remaining_cardTypedIntoList_countedAtNextPageChange();
    void pauseLabel_states_shownOnlyWhenPausedAutomaticIndicatorsAndCards_data();
    void pauseLabel_states_shownOnlyWhenPausedAutomaticIndicatorsAndCards();
    void workClock_ticks_countFromProgramStartPastOneDay_data();
    void workClock_ticks_countFromProgramStartPastOneDay();
    void learningClock_pauseAndRestart_freezesThenContinues();
    void learningClock_pageSwitchAndBack_standsStillThenContinues();
    void showIndicators_switchedOff_hidesCardAreaLabelsSettingsKeepCounting_data();
    void showIndicators_switchedOff_hidesCardAreaLabelsSettingsKeepCounting();
    void backToAutomatic_paused_showsPauseLabel_data();
    void backToAutomatic_paused_showsPauseLabel();
};

// Two cards give a grid of three rows: the header and the two cards. setRowCount(4) adds one row,
// and setCell(1, 3, ...) puts text into column 1 of that new row.
void IndicatorsTest::remaining_cardTypedIntoList_countedAtNextPageChange() {
    FormFixture fx;
    forms::TForm1& f = fx.startWithCards(2);
    QCOMPARE(f.Lbl44->caption(), QStringLiteral("2"));
    f.PageControl1->setCurrentWidget(f.TabSheet3);
    f.StringGrid3->setRowCount(4);
    f.StringGrid3->setCell(1, 3, QStringLiteral("typed"));
    // While the list page stays current, neither counter follows the edit, so both still read 2.
    QCOMPARE(f.Lbl44->caption(), QStringLiteral("2"));
    QCOMPARE(f.Lbl444->caption(), QStringLiteral("2"));
    // Leaving for TabSheet2 recounts the rows: 4 rows minus the header gives 3.
    f.PageControl1->setCurrentWidget(f.TabSheet2);
    // Every row below the header counts, the typed one and the one still empty.
    QCOMPARE(f.Lbl44->caption(), QStringLiteral("3"));
    QCOMPARE(f.Lbl444->caption(), QStringLiteral("3"));
}

// Each row after the first turns off exactly one of the four conditions, so the label must be up
// only when all of them hold.
void IndicatorsTest::pauseLabel_states_shownOnlyWhenPausedAutomaticIndicatorsAndCards_data() {
    QTest::addColumn<bool>("paused");
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<bool>("indicators");
    QTest::addColumn<int>("cards");
    QTest::addColumn<bool>("shown");
    QTest::newRow("all conditions") << true << true << true << 1 << true;
    QTest::newRow("not paused") << false << true << true << 1 << false;
    QTest::newRow("manual") << true << false << true << 1 << false;
    QTest::newRow("indicators off") << true << true << false << 1 << false;
    QTest::newRow("empty list") << true << true << true << 0 << false;
}

void IndicatorsTest::pauseLabel_states_shownOnlyWhenPausedAutomaticIndicatorsAndCards() {
    QFETCH(bool, paused);
    QFETCH(bool, automatic);
    QFETCH(bool, indicators);
    QFETCH(int, cards);
    QFETCH(bool, shown);
    FormFixture fx;
    forms::TForm1& f = fx.startWithCards(cards);
    f.Paused = paused;
    // Signals are blocked so the mode change does not run the checkbox handler, which pauses and
    // sets the labels by itself; only UpdatePauseLabel may decide here.
    f.CheckBox2->blockSignals(true);
    f.CheckBox2->setChecked(automatic);
    f.CheckBox2->blockSignals(false);
    f.MnShowInd->setChecked(indicators);
    // The label starts in the opposite state to the expected one, so a pass shows that
    // UpdatePauseLabel changed it.
    f.LblPause->setVisible(!shown);
    forms::UpdatePauseLabel(f);
    // isHidden is read because the window is never shown, and isVisible would be false in every
    // row. The text is checked in every row, whether the label is shown or not.
    QCOMPARE(!f.LblPause->isHidden(), shown);
    QCOMPARE(f.LblPause->text(), QStringLiteral("Пауза"));
}

// Elapsed milliseconds become H:MM:SS with fractions of a second cut off, and hours do not wrap at
// a day: 25*3600000 + 59999 is 25 h 0 min 59.999 s, shown as 25:00:59.
void IndicatorsTest::workClock_ticks_countFromProgramStartPastOneDay_data() {
    QTest::addColumn<qint64>("elapsed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("start") << qint64(0) << "0:00:00";
    QTest::newRow("below a second") << qint64(999) << "0:00:00";
    QTest::newRow("one second") << qint64(1000) << "0:00:01";
    QTest::newRow("one hour, one minute") << qint64(3661000) << "1:01:01";
    QTest::newRow("over a day") << qint64(25 * 3600000LL + 59999) << "25:00:59";
}

void IndicatorsTest::workClock_ticks_countFromProgramStartPastOneDay() {
    QFETCH(qint64, elapsed);
    QFETCH(QString, shown);
    FormFixture fx;
    // The fixture clock already reads 7000 when the form starts, so the label must show time since
    // start and not the raw clock value.
    fx.clock = 7000;
    forms::TForm1& f = fx.start();
    fx.clock += elapsed;
    // The labels change only when Timer3 fires.
    f.Timer3->fire();
    QCOMPARE(f.Lbl11->caption(), shown);
    // The learning clock does not move before the drill first runs.
    QCOMPARE(f.Lbl22->caption(), QStringLiteral("0:00:00"));
}

void IndicatorsTest::learningClock_pauseAndRestart_freezesThenContinues() {
    FormFixture fx;
    forms::TForm1& f = fx.startWithCards(3);
    // The draws take these values in turn.
    fx.random.values = {0, 1, 2, 0};
    fx.clock = 10000;
    f.ActStart.Execute();
    // 14000 - 10000 gives 4 s of drill.
    fx.clock = 14000;
    f.Timer3->fire();
    QCOMPARE(f.Lbl22->caption(), QStringLiteral("0:00:04"));
    // Paused at 14000, the work clock goes on to one minute while the learning clock stays at 4 s.
    f.ActStop.Execute();
    fx.clock = 60000;
    f.Timer3->fire();
    QCOMPARE(f.Lbl11->caption(), QStringLiteral("0:01:00"));
    QCOMPARE(f.Lbl22->caption(), QStringLiteral("0:00:04"));
    // The next start goes on from what the label shows.
    f.ActStart.Execute();
    // 4 s plus the 2.5 s since the restart is 6.5 s, shown as 0:00:06.
    fx.clock = 62500;
    f.Timer3->fire();
    QCOMPARE(f.Lbl22->caption(), QStringLiteral("0:00:06"));
    // So does a full stop and a later start.
    f.MnStopClick();
    fx.clock = 100000;
    f.Timer3->fire();
    QCOMPARE(f.Lbl22->caption(), QStringLiteral("0:00:06"));
    // Restarted at 100000 after standing still; one more second gives 0:00:07.
    f.MnStartClick();
    fx.clock = 101000;
    f.Timer3->fire();
    QCOMPARE(f.Lbl22->caption(), QStringLiteral("0:00:07"));
}

void IndicatorsTest::learningClock_pageSwitchAndBack_standsStillThenContinues() {
    FormFixture fx;
    forms::TForm1& f = fx.startWithCards(3);
    fx.random.values = {0, 1};
    fx.clock = 10000;
    f.ActStart.Execute();
    fx.clock = 14000;
    f.Timer3->fire();
    QCOMPARE(f.Lbl22->caption(), QStringLiteral("0:00:04"));
    // The second between 14000 and 15000 passes on the drill page but is never shown, since the
    // label last changed at 14000.
    fx.clock = 15000;
    f.PageControl1->setCurrentWidget(f.TabSheet2);
    // On TabSheet2 the learning clock does not move, even 45 s later.
    fx.clock = 60000;
    f.Timer3->fire();
    QCOMPARE(f.Lbl22->caption(), QStringLiteral("0:00:04"));
    // Back on the drill page the clock goes on from what it showed, counted from the return.
    f.PageControl1->setCurrentWidget(f.TabSheet1);
    // From the return at 60000, 2 s on top of the 4 shown gives 6, and the lost second is not
    // added; the work clock shows all 62 s.
    fx.clock = 62000;
    f.Timer3->fire();
    QCOMPARE(f.Lbl22->caption(), QStringLiteral("0:00:06"));
    QCOMPARE(f.Lbl11->caption(), QStringLiteral("0:01:02"));
}

// Both modes are tried because each mode has its own label, which must hide and then come back.
void IndicatorsTest::showIndicators_switchedOff_hidesCardAreaLabelsSettingsKeepCounting_data() {
    QTest::addColumn<bool>("automatic");
    QTest::newRow("automatic") << true;
    QTest::newRow("manual") << false;
}

void IndicatorsTest::showIndicators_switchedOff_hidesCardAreaLabelsSettingsKeepCounting() {
    QFETCH(bool, automatic);
    FormFixture fx;
    forms::TForm1& f = fx.startWithCards(3);
    // Only the manual row changes the mode here.
    f.CheckBox2->setChecked(automatic);
    // Paused with cards: the pause label is up in automatic mode, the manual one otherwise.
    f.ActStop.Execute();
    QCOMPARE(!f.LblPause->isHidden(), automatic);
    QCOMPARE(!f.lblauto->isHidden(), !automatic);
    QVERIFY(!f.Lbl444->isHidden() && !f.Lbl333->isHidden());

    // trigger toggles the checkable action, which turns the indicators off.
    f.MnShowInd->trigger();
    QVERIFY(!f.MnShowInd->isChecked());
    // The caption in the failure message tells which label was still shown.
    for (vcl::Label* l : {f.LblPause, f.lblauto, f.Lbl444, f.Lbl333})
        QVERIFY2(l->isHidden(), qPrintable(l->caption()));
    // The card in row 1 is marked learnt while the card-area labels are hidden; the settings
    // counters Lbl44 and Lbl33 go from 3 remaining and 0 learnt to 2 and 1.
    f.CurRow = 1;
    forms::MarkLearnt(f);
    QCOMPARE(f.Lbl44->caption(), QStringLiteral("2"));
    QCOMPARE(f.Lbl33->caption(), QStringLiteral("1"));

    // Turned back on, the card-area labels show the counts reached while they were hidden, and
    // only the label of the current mode returns.
    f.MnShowInd->trigger();
    QVERIFY(f.MnShowInd->isChecked());
    QVERIFY(!f.Lbl444->isHidden() && !f.Lbl333->isHidden());
    QCOMPARE(f.Lbl444->caption(), QStringLiteral("2"));
    QCOMPARE(f.Lbl333->caption(), QStringLiteral("1"));
    QCOMPARE(!f.LblPause->isHidden(), automatic);
    QCOMPARE(!f.lblauto->isHidden(), !automatic);
}

// The other two rows differ from the first only by indicators off or an empty list, either of
// which keeps the pause label down.
void IndicatorsTest::backToAutomatic_paused_showsPauseLabel_data() {
    QTest::addColumn<bool>("indicators");
    QTest::addColumn<int>("cards");
    QTest::addColumn<bool>("shown");
    QTest::newRow("indicators on, cards") << true << 2 << true;
    QTest::newRow("indicators off") << false << 2 << false;
    QTest::newRow("no card") << true << 0 << false;
}

void IndicatorsTest::backToAutomatic_paused_showsPauseLabel() {
    QFETCH(bool, indicators);
    QFETCH(int, cards);
    QFETCH(bool, shown);
    FormFixture fx;
    forms::TForm1& f = fx.startWithCards(cards);
    // The indicators start on; this click turns them off.
    if (!indicators)
        f.MnShowIndClick();
    // Leaving automatic mode pauses. In manual mode the pause label stays down, while the manual
    // label follows the indicators.
    f.CheckBox2->setChecked(false);
    QVERIFY(f.Paused);
    QVERIFY(f.LblPause->isHidden());
    QCOMPARE(!f.lblauto->isHidden(), indicators);
    // Back in automatic mode and still paused, the pause label depends on indicators and cards,
    // and the manual label goes in every row.
    f.CheckBox2->setChecked(true);
    QCOMPARE(!f.LblPause->isHidden(), shown);
    QVERIFY(f.lblauto->isHidden());
    QCOMPARE(f.CheckBox2->toolTip(), QStringLiteral("Режим автоматической работы включен."));
}

QTEST_MAIN(IndicatorsTest)
#include "indicators_test.moc"
