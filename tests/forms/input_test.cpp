// Drill input: the mode switch, clicks and double clicks on the two halves of the card area in
// manual and automatic mode, the middle button, the keys of the drill page and the help blink;
// at the end the same through real mouse, context menu and key events on a shown window.
#include "form_fixture.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLineEdit>
#include <QtTest>

#include <memory>

using namespace lexorin;
using lexorin::test::captions;
using lexorin::test::fiveLines;
using lexorin::test::FormFixture;

namespace {

// These are the tooltips CheckBox2 carries in automatic and in manual mode; the mode tests compare
// against them.
const QString kAutoOn = QStringLiteral("Режим автоматической работы включен.");
const QString kAutoOff = QStringLiteral("Режим автоматической работы выключен.");

// A window in manual mode over n cards "qK"/"aK".
forms::TForm1& manualWindow(FormFixture& fx, int cards) {
    // The fixture's window starts in automatic mode, so unchecking CheckBox2 switches to manual
    // and pauses.
    forms::TForm1& f = fx.startWithCards(cards);
    f.CheckBox2->setChecked(false);
    return f;
}

// The question side (1) or the answer side (2) of the card area.
void click(forms::TForm1& f, int side) {
    // Any side other than 1 counts as the answer side.
    side == 1 ? f.Pn1Click() : f.Pn2Click();
}
void doubleClick(forms::TForm1& f, int side) {
    side == 1 ? f.Pn1DblClick() : f.Pn2DblClick();
}
// Only the first line of each side is compared: Lb0 belongs to the question side and Lb1 to the
// answer side.
QString firstLine(const forms::TForm1& f, int side) {
    return side == 1 ? f.Lb0->caption() : f.Lb1->caption();
}
// The text the side shows for card k: "qK" on the question side, "aK" on the answer side.
QString cardText(int side, int k) {
    return (side == 1 ? "q" : "a") + QString::number(k);
}

// The helper waits until the window is exposed, so that real mouse and key events reach its
// widgets; a timeout only warns, and the checks that follow fail instead.
forms::TForm1& shownWindow(FormFixture& fx, int cards) {
    forms::TForm1& f = fx.startWithCards(cards);
    f.show();
    if (!QTest::qWaitForWindowExposed(&f))
        qWarning("window not exposed");
    return f;
}

} // namespace

// Each private slot is one Qt test; a _data slot fills the rows for the slot of the same name.
class InputTest : public QObject {
    Q_OBJECT
private slots:
    void modeSwitch_checkBox_setsHintPausesAndShowsManualLabel_data();
    void modeSwitch_checkBox_setsHintPausesAndShowsManualLabel();
    void manualClick_sequence_revealsOtherSideThenDrawsClickedSideOnly_data();
    void manualClick_sequence_revealsOtherSideThenDrawsClickedSideOnly();
    void manualDoubleClick_revealingClick_drawsNewCardAtOnce_data();
    void manualDoubleClick_revealingClick_drawsNewCardAtOnce();
    void manualDoubleClick_drawingClick_drawsNothingMore_data();
    void manualDoubleClick_drawingClick_drawsNothingMore();
    void manualClick_emptyList_emptiesDisplayAndOffersLoad_data();
    void manualClick_emptyList_emptiesDisplayAndOffersLoad();
    void automaticClick_states_startOrPause_data();
    void automaticClick_states_startOrPause();
    void enterKey_states_startOrPauseOrDrawWholeCard_data();
    void enterKey_states_startOrPauseOrDrawWholeCard();
    void spaceKey_twice_switchesModeAndBack();
    void helpBlink_firstSwitchBlinksSecondDoesNot();
    void key3_timersOn_pausesTimersOff_nothing_data();
    void key3_timersOn_pausesTimersOff_nothing();
    void keys_inactiveModeOrOtherPage_doNothing_data();
    void keys_inactiveModeOrOtherPage_doNothing();
    void middleButton_afterRetiringDraw_retiresCardThatMovedUp();
    void otherButtons_onCardArea_retireNothing_data();
    void otherButtons_onCardArea_retireNothing();
    void routing_mouseClick_reachesSideOfTheWidget_data();
    void routing_mouseClick_reachesSideOfTheWidget();
    void routing_mouseDoubleClick_givesClickThenDoubleClick();
    void routing_middleButton_retiresOnLineLabelsOnly_data();
    void routing_middleButton_retiresOnLineLabelsOnly();
    void routing_contextMenuOnLine_pausesRunningDrill();
    void routing_keysThroughKeyPreview_reachDrillPage();
    void routing_keyOpensLoadDialogThatMovesFocus_keyHandledOnce_data();
    void routing_keyOpensLoadDialogThatMovesFocus_keyHandledOnce();
};

void InputTest::modeSwitch_checkBox_setsHintPausesAndShowsManualLabel_data() {
    QTest::addColumn<bool>("indicators");
    QTest::newRow("indicators on") << true;
    QTest::newRow("indicators off") << false;
}

void InputTest::modeSwitch_checkBox_setsHintPausesAndShowsManualLabel() {
    QFETCH(bool, indicators);
    FormFixture fx;
    forms::TForm1& f = fx.startWithCards(2);
    // The indicators start on; this call turns them off.
    if (!indicators)
        f.MnShowIndClick();
    // The drill runs before the switch, so the checks show that leaving automatic mode stops it.
    f.ActStart.Execute();
    f.CheckBox2->setChecked(false);
    QCOMPARE(f.CheckBox2->toolTip(), kAutoOff);
    QVERIFY(f.Paused);
    QVERIFY(!f.Running);
    QVERIFY(f.MnStart->isEnabled());
    // t1 drives the help blink that a switch into manual mode starts.
    QVERIFY(f.t1->enabled());
    QCOMPARE(!f.lblauto->isHidden(), indicators);
    QCOMPARE(f.lblauto->caption(), QStringLiteral("Ручной ввод"));
    QVERIFY(f.LblPause->isHidden());

    // Back in automatic mode, the manual label goes and the pause label follows the indicators.
    f.CheckBox2->setChecked(true);
    QCOMPARE(f.CheckBox2->toolTip(), kAutoOn);
    QVERIFY(f.lblauto->isHidden());
    QCOMPARE(!f.LblPause->isHidden(), indicators);
    // Back in automatic mode the drill stays paused until started.
    QVERIFY(!f.Running);
}

void InputTest::manualClick_sequence_revealsOtherSideThenDrawsClickedSideOnly_data() {
    QTest::addColumn<int>("side");
    QTest::newRow("question side first") << 1;
    QTest::newRow("answer side first") << 2;
}

void InputTest::manualClick_sequence_revealsOtherSideThenDrawsClickedSideOnly() {
    QFETCH(int, side);
    // 3 - side turns 1 into 2 and 2 into 1.
    const int other = 3 - side;
    FormFixture fx;
    forms::TForm1& f = manualWindow(fx, 3);
    // Each drawn value v picks card v + 1 here, so the values 0, 2 and 1 give cards 1, 3 and 2 in
    // the checks below.
    fx.random.values = {0, 2, 1};
    click(f, side);
    QCOMPARE(firstLine(f, side), cardText(side, 1));
    QCOMPARE(firstLine(f, other), QString());
    // The other side reveals the card on display.
    const int asked = fx.random.asked;
    click(f, other);
    QCOMPARE(fx.random.asked, asked);
    QCOMPARE(firstLine(f, side), cardText(side, 1));
    QCOMPARE(firstLine(f, other), cardText(other, 1));
    // The flag of the side just revealed is set; it is cleared again once a new card shows only
    // one side.
    QVERIFY(side == 1 ? f.AnswerRevealed : f.QuestionRevealed);
    // With the whole card shown, each click is a new card showing the clicked side only.
    click(f, other);
    QCOMPARE(firstLine(f, other), cardText(other, 3));
    QCOMPARE(firstLine(f, side), QString());
    QVERIFY(!(side == 1 ? f.AnswerRevealed : f.QuestionRevealed));
    click(f, other);
    QCOMPARE(firstLine(f, other), cardText(other, 2));
    QCOMPARE(firstLine(f, side), QString());
    // Manual showings are not counted and the drill never runs.
    QCOMPARE(f.StringGrid3->cell(3, 1), QStringLiteral("0"));
    QVERIFY(!f.Running);
    // Neither drill timer was started by the clicks.
    QVERIFY(!f.Timer1->enabled() && !f.Timer2->enabled());
}

void InputTest::manualDoubleClick_revealingClick_drawsNewCardAtOnce_data() {
    QTest::addColumn<int>("side");
    QTest::newRow("question side") << 1;
    QTest::newRow("answer side") << 2;
}

void InputTest::manualDoubleClick_revealingClick_drawsNewCardAtOnce() {
    QFETCH(int, side);
    const int other = 3 - side;
    FormFixture fx;
    forms::TForm1& f = manualWindow(fx, 3);
    // The first value puts card 1 on the other side; the second half of the double click takes the
    // second value, which is card 2.
    fx.random.values = {0, 1};
    click(f, other);
    QCOMPARE(firstLine(f, other), cardText(other, 1));
    // A double click: its first press reveals, its second draws a new card at once.
    click(f, side);
    QCOMPARE(firstLine(f, side), cardText(side, 1));
    // It is sent after the click above, as the pair that a real double click produces.
    doubleClick(f, side);
    QCOMPARE(firstLine(f, side), cardText(side, 2));
    QCOMPARE(firstLine(f, other), QString());
}

void InputTest::manualDoubleClick_drawingClick_drawsNothingMore_data() {
    QTest::addColumn<int>("side");
    QTest::newRow("question side") << 1;
    QTest::newRow("answer side") << 2;
}

void InputTest::manualDoubleClick_drawingClick_drawsNothingMore() {
    QFETCH(int, side);
    FormFixture fx;
    forms::TForm1& f = manualWindow(fx, 3);
    // The only value gives card 2.
    fx.random.values = {1};
    click(f, side);
    // A double click that follows a drawing click must not ask for another value.
    const int asked = fx.random.asked;
    doubleClick(f, side);
    QCOMPARE(fx.random.asked, asked);
    QCOMPARE(firstLine(f, side), cardText(side, 2));
}

void InputTest::manualClick_emptyList_emptiesDisplayAndOffersLoad_data() {
    QTest::addColumn<int>("side");
    QTest::newRow("question side") << 1;
    QTest::newRow("answer side") << 2;
}

void InputTest::manualClick_emptyList_emptiesDisplayAndOffersLoad() {
    QFETCH(int, side);
    FormFixture fx;
    // This writes a card file of two cards that the load dialog can return.
    fx.writeCards("more", 2);
    forms::TForm1& f = manualWindow(fx, 1);
    // The last card retires as it is drawn and stays on display.
    f.StringGrid3->setCell(3, 1, QStringLiteral("8"));
    // The question click draws the only card and retires it, leaving only the header row; the
    // answer click then reveals it.
    click(f, 1);
    click(f, 2);
    QCOMPARE(f.StringGrid3->rowCount(), 1);
    QCOMPARE(f.Lb1->caption(), QStringLiteral("a1"));
    bool open = false;
    // The queued answer returns the path of that file. The callback runs while the dialog is open
    // and checks that all five lines of both sides are already empty.
    fx.dialogs.push(std::optional<QString>(fx.path("more")), [&] {
        open = true;
        QCOMPARE(captions(f.questionLines()), fiveLines({}));
        QCOMPARE(captions(f.answerLines()), fiveLines({}));
    });
    // With nothing left to draw, the click clears the display and offers the load.
    click(f, side);
    // The checks below come after finishWork, once the cards from the file are in the list.
    f.finishWork();
    QVERIFY(open);
    // The cards come into the list; none is shown until the next click.
    QCOMPARE(f.StringGrid3->rowCount(), 3);
    // The header plus the two loaded cards make three rows, and the remaining counter shows 2.
    QCOMPARE(f.Lbl44->caption(), QStringLiteral("2"));
    QCOMPARE(firstLine(f, side), QString());
    QVERIFY(!f.Running);
}

// live tells whether the drill runs after the click. The reactivated rows start the drill and then
// deactivate and reactivate the application; the +option rows also check CheckBox1.
void InputTest::automaticClick_states_startOrPause_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("side");
    QTest::addColumn<bool>("live");
    QTest::newRow("stopped, question side") << "stopped" << 1 << true;
    QTest::newRow("stopped, answer side") << "stopped" << 2 << true;
    QTest::newRow("paused") << "paused" << 1 << true;
    QTest::newRow("running, question side") << "running" << 1 << false;
    QTest::newRow("running, answer side") << "running" << 2 << false;
    // The click that brings the window back does not pause when the window pauses itself.
    QTest::newRow("reactivated, pause option") << "reactivated+option" << 1 << true;
    QTest::newRow("reactivated, no pause option") << "reactivated" << 2 << false;
}

void InputTest::automaticClick_states_startOrPause() {
    QFETCH(QString, state);
    QFETCH(int, side);
    QFETCH(bool, live);
    FormFixture fx;
    forms::TForm1& f = fx.startWithCards(3);
    fx.random.values = {0, 1, 2};
    // CheckBox1 is checked only in the +option rows.
    f.CheckBox1->setChecked(state.endsWith("+option"));
    if (state != "stopped")
        f.ActStart.Execute();
    if (state == "paused")
        f.ActStop.Execute();
    // Losing and regaining activation, as when the user leaves the window and comes back.
    if (state.startsWith("reactivated")) {
        f.ApplicationEvents1Deactivate();
        f.ApplicationEvents1Activate();
    }
    // The draw count before the click separates a start that draws from a resume or a pause that
    // does not.
    const int asked = fx.random.asked;
    click(f, side);
    QCOMPARE(f.Running, live);
    QCOMPARE(f.Paused, !live);
    QCOMPARE(f.MnStart->isEnabled(), !live);
    // Paused is the opposite of Running after every click, and Start is enabled only while the
    // drill is not running. In the paused row the click starts and draws; in the
    // reactivated+option row it starts without a draw.
    QCOMPARE(!f.LblPause->isHidden(), !live);
    // Starting draws a card; pausing or the ignored click does not.
    QCOMPARE(fx.random.asked > asked, live && !state.startsWith("reactivated"));
}

void InputTest::enterKey_states_startOrPauseOrDrawWholeCard_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("live");
    QTest::newRow("stopped") << "stopped" << true;
    QTest::newRow("running") << "running" << false;
    // Unlike a click, Enter pauses within the reactivation window too.
    QTest::newRow("reactivated, pause option") << "reactivated+option" << false;
    QTest::newRow("reactivated, no pause option") << "reactivated" << false;
}

void InputTest::enterKey_states_startOrPauseOrDrawWholeCard() {
    QFETCH(QString, state);
    QFETCH(bool, live);
    FormFixture fx;
    forms::TForm1& f = fx.startWithCards(3);
    fx.random.values = {0, 1, 2};
    f.CheckBox1->setChecked(state.endsWith("+option"));
    if (state != "stopped")
        f.ActStart.Execute();
    if (state.startsWith("reactivated")) {
        f.ApplicationEvents1Deactivate();
        f.ApplicationEvents1Activate();
    }
    // QChar(13) is the carriage return that Enter produces.
    f.FormKeyPress(QChar(13));
    QCOMPARE(f.Running, live);
    QCOMPARE(f.Paused, !live);
    QCOMPARE(!f.LblPause->isHidden(), !live);
    QCOMPARE(f.MnStart->isEnabled(), !live);

    // In manual mode Enter draws a card and shows it whole.
    f.CheckBox2->setChecked(false);
    // With the values 0, 1, 2, this draw lands on a different row from the one the automatic start
    // drew.
    const int row = f.CurRow;
    f.FormKeyPress(QChar(13));
    QVERIFY(f.CurRow != row);
    // With no card retired, the card in row k reads qK and aK, so both sides show the whole card
    // at CurRow.
    QCOMPARE(f.Lb0->caption(), cardText(1, f.CurRow));
    QCOMPARE(f.Lb1->caption(), cardText(2, f.CurRow));
    QVERIFY(!f.Running);
}

// Space flips CheckBox2 with the same effects as clicking it. The first press pauses the running
// drill and shows the manual label; the second returns to automatic mode, still paused.
void InputTest::spaceKey_twice_switchesModeAndBack() {
    FormFixture fx;
    forms::TForm1& f = fx.startWithCards(2);
    f.ActStart.Execute();
    f.FormKeyPress(QLatin1Char(' '));
    QVERIFY(!f.CheckBox2->isChecked());
    QCOMPARE(f.CheckBox2->toolTip(), kAutoOff);
    QVERIFY(f.Paused);
    QVERIFY(!f.Running);
    QVERIFY(!f.lblauto->isHidden());
    QVERIFY(f.t1->enabled());
    f.FormKeyPress(QLatin1Char(' '));
    QVERIFY(f.CheckBox2->isChecked());
    QCOMPARE(f.CheckBox2->toolTip(), kAutoOn);
    QVERIFY(f.lblauto->isHidden());
    QVERIFY(!f.LblPause->isHidden());
    QVERIFY(!f.Running);
}

// "&?" is the caption of the help menu; the ampersand marks a mnemonic in Qt menus.
void InputTest::helpBlink_firstSwitchBlinksSecondDoesNot() {
    FormFixture fx;
    forms::TForm1& f = fx.startWithCards(1);
    QCOMPARE(f.mnHelp->text(), QStringLiteral("&?"));
    f.CheckBox2->setChecked(false);
    QStringList seen;
    // Twelve fires alternate a blank and "&?", six of each, and end on the normal caption. Then t1
    // stops itself, and t1Tag holds the 12 fires.
    for (int i = 0; i < 12; ++i) {
        QVERIFY(f.t1->enabled());
        f.t1->fire();
        seen << f.mnHelp->text();
    }
    QStringList blink;
    for (int i = 0; i < 6; ++i)
        blink << " "
              << "&?";
    QCOMPARE(seen, blink);
    QVERIFY(!f.t1->enabled());
    QCOMPARE(f.t1Tag, 12);

    // A second switch into manual mode starts t1 again, but its first fire leaves the caption as
    // it is and stops the timer, so there is no second blink.
    f.CheckBox2->setChecked(true);
    f.CheckBox2->setChecked(false);
    QVERIFY(f.t1->enabled());
    f.t1->fire();
    QCOMPARE(f.mnHelp->text(), QStringLiteral("&?"));
    QVERIFY(!f.t1->enabled());
}

void InputTest::key3_timersOn_pausesTimersOff_nothing_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("paused");
    // The first row's state ends with "no answer delay", which sets UpDown2 to 0.
    QTest::newRow("running, question delay") << "running, no answer delay" << true;
    QTest::newRow("running, answer delay") << "running" << true;
    QTest::newRow("full stop during answer delay") << "full stop" << true;
    QTest::newRow("stopped, timers off") << "stopped" << false;
    QTest::newRow("manual mode") << "manual" << false;
}

void InputTest::key3_timersOn_pausesTimersOff_nothing() {
    QFETCH(QString, state);
    QFETCH(bool, paused);
    FormFixture fx;
    forms::TForm1& f = fx.startWithCards(2);
    if (state.endsWith("no answer delay"))
        f.UpDown2->setPosition(0);
    if (state.startsWith("running") || state == "full stop")
        f.ActStart.Execute();
    if (state == "full stop")
        f.MnStopClick();
    // Switching to manual sets Paused; clearing it lets the check show that '3' itself does not
    // pause.
    if (state == "manual") {
        f.CheckBox2->setChecked(false);
        f.Paused = false;
    }
    f.FormKeyPress(QLatin1Char('3'));
    QCOMPARE(f.Paused, paused);
    // Every row ends with the drill stopped, Timer1 off and Start enabled, whether or not '3'
    // paused.
    QVERIFY(!f.Running);
    QVERIFY(!f.Timer1->enabled());
    QVERIFY(f.MnStart->isEnabled());
}

void InputTest::keys_inactiveModeOrOtherPage_doNothing_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<QChar>("key");
    // On the drill page, '1' and '2' do nothing in automatic mode.
    QTest::newRow("1 in automatic mode") << 0 << true << QChar('1');
    QTest::newRow("2 in automatic mode") << 0 << true << QChar('2');
    // For pages 1 to 3 every key is tried, '1' in manual mode and the rest in automatic mode; the
    // row name shows the key's code, such as 32 for Space.
    for (int page : {1, 2, 3})
        for (QChar key : {QChar(' '), QChar(13), QChar('1'), QChar('2'), QChar('3')})
            QTest::addRow("page %d, key %d", page, key.unicode()) << page << (key != '1') << key;
}

void InputTest::keys_inactiveModeOrOtherPage_doNothing() {
    QFETCH(int, page);
    QFETCH(bool, automatic);
    QFETCH(QChar, key);
    FormFixture fx;
    forms::TForm1& f = fx.startWithCards(3);
    fx.random.values = {0, 1};
    f.CheckBox2->setChecked(automatic);
    // Automatic rows start the drill before leaving the page; for page 0 the index does not
    // change.
    if (automatic) {
        f.ActStart.Execute();
        // A running drill on another page is suspended but not paused.
        f.PageControl1->setCurrentIndex(page);
    } else {
        f.PageControl1->setCurrentIndex(page);
        // The pause from switching to manual is cleared, so any pause seen later comes from the
        // key.
        f.Paused = false;
    }
    // This takes a snapshot of the display, the run state and the draw count, which the key must
    // all leave unchanged.
    const QStringList shown = captions(f.questionLines());
    const bool running = f.Running;
    const int asked = fx.random.asked;
    f.FormKeyPress(key);
    QCOMPARE(f.CheckBox2->isChecked(), automatic);
    QCOMPARE(f.Running, running);
    QVERIFY(!f.Paused);
    // Start stays disabled only while an automatic drill is running or suspended.
    QCOMPARE(f.MnStart->isEnabled(), !automatic);
    QCOMPARE(fx.random.asked, asked);
    QCOMPARE(captions(f.questionLines()), shown);
    // No key offered the load dialog.
    QCOMPARE(fx.dialogs.asked(), 0);
}

void InputTest::middleButton_afterRetiringDraw_retiresCardThatMovedUp() {
    FormFixture fx;
    forms::TForm1& f = manualWindow(fx, 3);
    // A count of 8 on card 1 makes it retire as it is drawn.
    f.StringGrid3->setCell(3, 1, QStringLiteral("8"));
    f.Pn1Click();
    QCOMPARE(f.Lb0->caption(), QStringLiteral("q1"));
    // The learnt grid holds its header and q1.
    QCOMPARE(f.StringGrid4->rowCount(), 2);
    // The middle button retires the card now in CurRow. q2 has moved up into row 1, so q2 becomes
    // learnt and only q3 remains.
    f.Pn1MouseDown(Qt::MiddleButton);
    QCOMPARE(f.StringGrid4->rowCount(), 3);
    QCOMPARE(f.StringGrid4->cell(1, 2), QStringLiteral("q2"));
    QCOMPARE(f.StringGrid3->rowCount(), 2);
    QCOMPARE(f.StringGrid3->cell(1, 1), QStringLiteral("q3"));
    // That leaves 1 remaining and 2 learnt, with the display, Re1 and Re2 all cleared.
    QCOMPARE(f.Lbl44->caption(), QStringLiteral("1"));
    QCOMPARE(f.Lbl33->caption(), QStringLiteral("2"));
    QCOMPARE(captions(f.questionLines()), fiveLines({}));
    QCOMPARE(f.Re1->text(), QString());
    QCOMPARE(f.Re2->text(), QString());
}

void InputTest::otherButtons_onCardArea_retireNothing_data() {
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("back") << Qt::BackButton;
}

void InputTest::otherButtons_onCardArea_retireNothing() {
    QFETCH(Qt::MouseButton, button);
    FormFixture fx;
    forms::TForm1& f = manualWindow(fx, 2);
    f.Pn1Click();
    // Only the middle button retires a card; these presses leave both grids, the question line and
    // Re1 as they were.
    f.Pn1MouseDown(button);
    QCOMPARE(f.StringGrid3->rowCount(), 3);
    QCOMPARE(f.StringGrid4->rowCount(), 1);
    QCOMPARE(f.Lb0->caption(), QStringLiteral("q1"));
    QCOMPARE(f.Re1->text(), QStringLiteral("q1"));
}

void InputTest::routing_mouseClick_reachesSideOfTheWidget_data() {
    QTest::addColumn<QString>("widget");
    QTest::addColumn<int>("side");
    // The two counter labels act as part of the question side, so a click on them draws as Pn1
    // does.
    QTest::newRow("question line") << "Lb0" << 1;
    QTest::newRow("remaining indicator") << "Lbl444" << 1;
    QTest::newRow("learnt indicator") << "Lbl333" << 1;
    QTest::newRow("answer line") << "Lb1" << 2;
    QTest::newRow("question panel") << "Pn1" << 1;
    QTest::newRow("answer panel") << "Pn2" << 2;
}

void InputTest::routing_mouseClick_reachesSideOfTheWidget() {
    QFETCH(QString, widget);
    QFETCH(int, side);
    FormFixture fx;
    forms::TForm1& f = shownWindow(fx, 2);
    f.CheckBox2->setChecked(false);
    const QMap<QString, QWidget*> widgets = {{"Lb0", f.Lb0},       {"Lbl444", f.Lbl444},
                                             {"Lbl333", f.Lbl333}, {"Lb1", f.Lb1},
                                             {"Pn1", f.Pn1},       {"Pn2", f.Pn2}};
    QWidget* target = widgets.value(widget);
    // A point of the panel no line label covers.
    const QPoint at = target == f.Pn1 || target == f.Pn2 ? QPoint(target->width() / 2, 2)
                                                         : target->rect().center();
    // This is a real press and release through Qt's event delivery, not a direct call to a
    // handler.
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
    QCOMPARE(firstLine(f, side), cardText(side, 1));
    QCOMPARE(firstLine(f, 3 - side), QString());
}

void InputTest::routing_mouseDoubleClick_givesClickThenDoubleClick() {
    FormFixture fx;
    forms::TForm1& f = shownWindow(fx, 3);
    f.CheckBox2->setChecked(false);
    fx.random.values = {0, 1, 2};
    // Value 0 gives card 1 on the answer side.
    QTest::mouseClick(f.Lb1, Qt::LeftButton);
    QCOMPARE(f.Lb1->caption(), QStringLiteral("a1"));
    // Through the window, as the system delivers it: press, release, then the second press
    // as a double click and its release.
    const QPoint at = f.Lb0->mapTo(&f, f.Lb0->rect().center());
    QTest::mouseDClick(f.windowHandle(), Qt::LeftButton, {}, at);
    // Revealed, then a new card: exactly one draw more, and no second click after it.
    QCOMPARE(f.Lb0->caption(), QStringLiteral("q2"));
    QCOMPARE(f.Lb1->caption(), QString());
    // Of the values 0, 1 and 2, the first click took 0 and the double click took 1, leaving one.
    QCOMPARE(fx.random.values.size(), std::size_t(1));
}

void InputTest::routing_middleButton_retiresOnLineLabelsOnly_data() {
    QTest::addColumn<QString>("widget");
    QTest::addColumn<bool>("retires");
    QTest::newRow("question line") << "Lb0" << true;
    QTest::newRow("answer line") << "Lb1" << true;
    QTest::newRow("remaining indicator") << "Lbl444" << false;
}

void InputTest::routing_middleButton_retiresOnLineLabelsOnly() {
    QFETCH(QString, widget);
    QFETCH(bool, retires);
    FormFixture fx;
    forms::TForm1& f = shownWindow(fx, 2);
    f.CheckBox2->setChecked(false);
    // The first left click draws card 1 on the question side.
    QTest::mouseClick(f.Lb0, Qt::LeftButton);
    QCOMPARE(f.Lb0->caption(), QStringLiteral("q1"));
    QWidget* target = widget == "Lb0"   ? static_cast<QWidget*>(f.Lb0)
                      : widget == "Lb1" ? f.Lb1
                                        : f.Lbl444;
    QTest::mouseClick(target, Qt::MiddleButton);
    // Retiring moves q1 into the learnt grid, which then holds the header and one card, and leaves
    // one card in the list.
    QCOMPARE(f.StringGrid4->rowCount(), retires ? 2 : 1);
    QCOMPARE(f.StringGrid3->rowCount(), retires ? 2 : 3);
    QCOMPARE(f.Lb0->caption(), retires ? QString() : QStringLiteral("q1"));
    QCOMPARE(f.Lbl444->caption(), retires ? QStringLiteral("1") : QStringLiteral("2"));
}

void InputTest::routing_contextMenuOnLine_pausesRunningDrill() {
    FormFixture fx;
    forms::TForm1& f = shownWindow(fx, 2);
    f.ActStart.Execute();
    QVERIFY(f.Running);
    // A mouse-reason context menu event carries the local and global positions of Lb1's centre and
    // is sent straight to the label.
    QContextMenuEvent event(QContextMenuEvent::Mouse, f.Lb1->rect().center(),
                            f.Lb1->mapToGlobal(f.Lb1->rect().center()));
    QApplication::sendEvent(f.Lb1, &event);
    QVERIFY(!f.Running);
    QVERIFY(f.Paused);
    QVERIFY(f.MnStart->isEnabled());
    // The card on display stays.
    QCOMPARE(f.Lb0->caption(), QStringLiteral("q1"));
}

void InputTest::routing_keysThroughKeyPreview_reachDrillPage() {
    FormFixture fx;
    forms::TForm1& f = shownWindow(fx, 2);
    // Key clicks sent to the window handle go to the focus widget, which needs an active window;
    // the focus is put on the page control, not on the card area.
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.PageControl1->setFocus();
    QVERIFY(f.PageControl1->hasFocus());
    // Enter starts the drill and draws card 1; then '3' pauses it and Space switches to manual
    // mode.
    QTest::keyClick(f.windowHandle(), Qt::Key_Return);
    QVERIFY(f.Running);
    QCOMPARE(f.Lb0->caption(), QStringLiteral("q1"));
    QTest::keyClick(f.windowHandle(), Qt::Key_3);
    QVERIFY(f.Paused);
    QTest::keyClick(f.windowHandle(), Qt::Key_Space);
    QVERIFY(!f.CheckBox2->isChecked());
    // Handling the keys leaves the focus where it was.
    QVERIFY(f.PageControl1->hasFocus());
    // One key press is one command: the key reaches the window once.
    QTest::keyClick(f.windowHandle(), Qt::Key_2);
    // In manual mode, '2' reveals the answer a1 and keeps q1 on the question side.
    QCOMPARE(f.Lb1->caption(), QStringLiteral("a1"));
    QCOMPARE(f.Lb0->caption(), QStringLiteral("q1"));
}

void InputTest::routing_keyOpensLoadDialogThatMovesFocus_keyHandledOnce_data() {
    // The key is stored as an int and cast back to Qt::Key when it is sent.
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<bool>("load");
    // Where the keyboard focus is when the dialog returns: nowhere, as after a modal dialog whose
    // window has gone before the main window is active again, or still in another window.
    QTest::addColumn<bool>("focusInDialog");
    QTest::newRow("Enter, cancelled, no focus") << int(Qt::Key_Return) << true << false << false;
    QTest::newRow("Enter, cancelled, focus in a dialog")
        << int(Qt::Key_Return) << true << false << true;
    QTest::newRow("Enter, loaded, no focus") << int(Qt::Key_Return) << true << true << false;
    QTest::newRow("Enter, loaded, focus in a dialog")
        << int(Qt::Key_Return) << true << true << true;
    QTest::newRow("1 in manual mode, loaded, no focus") << int(Qt::Key_1) << false << true << false;
    QTest::newRow("1 in manual mode, cancelled, focus in a dialog")
        << int(Qt::Key_1) << false << false << true;
}

// One key press is one command, whatever the dialog it opened did with the keyboard focus: a
// cancelled load is not offered again, a load started by Enter is not paused at once, and in
// manual mode no card is drawn after the load.
void InputTest::routing_keyOpensLoadDialogThatMovesFocus_keyHandledOnce() {
    QFETCH(int, key);
    QFETCH(bool, automatic);
    QFETCH(bool, load);
    QFETCH(bool, focusInDialog);
    FormFixture fx;
    fx.writeCards("more", 2);
    // The list is empty, so the key offers the load dialog instead of drawing.
    forms::TForm1& f = shownWindow(fx, 0);
    f.CheckBox2->setChecked(automatic);
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.PageControl1->setFocus();
    // This holds the dialog beyond the callback, so it still exists and keeps the focus while the
    // key handling goes on; it is destroyed at the end of the test.
    std::unique_ptr<QDialog> dialog;
    // A path answers the dialog with the file of two cards; an empty optional cancels it.
    fx.dialogs.push(load ? std::optional<QString>(fx.path("more")) : std::optional<QString>(), [&] {
        if (focusInDialog) {
            dialog = std::make_unique<QDialog>(&f);
            auto* edit = new QLineEdit(dialog.get());
            dialog->show();
            dialog->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
            edit->setFocus();
        } else if (QWidget* focus = QApplication::focusWidget()) {
            // Without a dialog, the focus is cleared, so no widget has it when the load returns.
            focus->clearFocus();
        }
    });
    QTest::keyClick(f.windowHandle(), Qt::Key(key));
    f.finishWork();
    // Exactly one dialog was asked for, so the key was not handled again after the focus moved.
    QCOMPARE(fx.dialogs.asked(), 1);
    QCOMPARE(fx.errors, QStringList());
    // After a load there are the header and two cards; after a cancel, only the header.
    QCOMPARE(f.StringGrid3->rowCount(), load ? 3 : 1);
    // Only an automatic load leaves the drill running. It is not paused, and q1 is shown.
    QCOMPARE(f.Running, automatic && load);
    if (automatic) {
        QVERIFY(!f.Paused);
        QCOMPARE(f.Lb0->caption(), load ? QStringLiteral("q1") : QString());
    } else {
        // In manual mode no card is drawn after the load, so every line of both sides stays empty.
        QCOMPARE(captions(f.questionLines()), fiveLines({}));
        QCOMPARE(captions(f.answerLines()), fiveLines({}));
    }
}

QTEST_MAIN(InputTest)
#include "input_test.moc"
