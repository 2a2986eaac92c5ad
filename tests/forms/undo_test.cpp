// Undo and redo of the list commands through the window: every command taken back and made
// again with every cell checked, several steps deep, across the drill's own retirements, and the
// items and keys that reach them.
#include "undo_fixture.h"

#include "forms/empty_list_hint.h"
#include "forms/list_history.h"

#include <QMenu>
#include <QUndoStack>
#include <QtTest>

#include <functional>

using namespace lexorin;
using lexorin::test::Command;
using lexorin::test::edit;
using lexorin::test::FormFixture;
using lexorin::test::rowsOf;
using lexorin::test::Snapshot;
using lexorin::test::snapshot;
using lexorin::test::startWithLists;

namespace {

// Adds the card "новый"/"new" through the add action, placed by the radio button checked first:
// RadioButton4 when atTop, RadioButton3 otherwise. The text is the same on every call, so repeated
// calls add identical cards.
void typeCard(forms::TForm1& f, bool atTop) {
    (atTop ? f.RadioButton4 : f.RadioButton3)->setChecked(true);
    f.Mm1->setPlainText(QStringLiteral("новый"));
    f.Mm2->setPlainText(QStringLiteral("new"));
    f.ActAddLine.Execute();
}

// The automatic drill draws the card of `row` (1-based, from the whole list) and, retiring at the
// first showing, moves it to the learnt list; the card stays on show.
void learntByTheDrill(FormFixture& fx, forms::TForm1& f, int row) {
    // Every setting is made again on each call, so a loop of calls needs nothing set beforehand.
    f.Edit3->setText(QStringLiteral("100"));
    f.Edit4->setText(QStringLiteral("0"));
    f.CheckBox2->setChecked(true);
    // With PrevRow back at zero, the row drawn by an earlier call is not on record when this draw
    // is made.
    f.PrevRow = 0;
    // The fixture's random source takes zero-based indexes: row 5 is queued as 4. One value is
    // queued for one draw.
    fx.random.values = {row - 1};
    // The drill is left running; the caller stops it fully once all its rows have been learnt.
    f.ActStart.Execute();
}

// A dictionary of two cards "lK"/"mK" appended by the load command.
void loadTwo(FormFixture& fx, forms::TForm1& f) {
    // The file holds question and answer on alternate CRLF lines, so its four lines make two
    // cards.
    fx.writeFile("two.txt", "l1\r\nm1\r\nl2\r\nm2\r\n");
    // The queued dialog answer is the path, so the load command's file dialog returns this file
    // without a user.
    fx.dialogs.push(std::optional<QString>(fx.path("two.txt")));
    f.Mn3Load->trigger();
    // finishWork comes right after the trigger, as in every load here, before any list is read.
    f.finishWork();
}

// The card typed in the memos and added with Enter at the end of the list.
void enterCard(forms::TForm1& f, const QString& question, const QString& answer) {
    f.RadioButton5->setChecked(true);
    f.Mm1->setPlainText(question);
    f.Mm2->setPlainText(answer);
    f.ActAddLine.Execute();
}

// The learnt card "q2" gets a new question: a step the drill never makes void.
void editLearnt(forms::TForm1& f) {
    // Column 1 is the question and row 2 is the learnt card "2|q2|a2|5". That is why rows after it
    // read "2|правка|a2|5".
    edit(*f.StringGrid4, 1, 2, QStringLiteral("правка"));
}

// A disabled item reads as an empty string, so data rows use QString() for "disabled" whatever
// caption the action still holds.
QString itemText(const QAction* item) {
    return item->isEnabled() ? item->text() : QString();
}

} // namespace

// Registering the std::function type lets QtTest columns carry commands.
Q_DECLARE_METATYPE(Command)

class UndoTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs each slot once for every row its _data partner adds, and QFETCH reads that row's
    // columns.
    void everyCommand_undoneAndRedone_exactly_data();
    void everyCommand_undoneAndRedone_exactly();
    void severalSteps_undoneToTheStartAndRedoneToTheEnd();
    void drillRetirements_stepsFollowTheCardsStillThere_data();
    void drillRetirements_stepsFollowTheCardsStillThere();
    void items_atTheTopOfFiveMenus_nameTheStepAndFollowTheHistory();
    void keys_undoTheList_butEditAMemoThatHasTheFocus();
    void depth_atLeastAHundredSteps();
    void voidSteps_learntByTheDrill_leaveTheHistory_data();
    void voidSteps_learntByTheDrill_leaveTheHistory();
    void cardOnShow_listEmptiedUnderIt_hintWaitsForTheEmptyDisplay_data();
    void cardOnShow_listEmptiedUnderIt_hintWaitsForTheEmptyDisplay();
    void whileTheDrillRuns_clearUndoneAndRedone_asTheListChangeWould();
};

// The second column is the step's name as the items append it after "Отменить " and "Повторить ".
// Both typed cards share one name, as do both cell edits and both deletes.
void UndoTest::everyCommand_undoneAndRedone_exactly_data() {
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("name");
    QTest::newRow("typed card at the end")
        << Command([](FormFixture&, forms::TForm1& f) { typeCard(f, false); })
        << "добавление карточки";
    QTest::newRow("typed card at the top")
        << Command([](FormFixture&, forms::TForm1& f) { typeCard(f, true); })
        << "добавление карточки";
    // Column 2 of row 2 is the answer of the second to-learn card.
    QTest::newRow("cell edited in place") << Command([](FormFixture&, forms::TForm1& f) {
        edit(*f.StringGrid3, 2, 2, QStringLiteral("другой ответ"));
    }) << "изменение ячейки";
    // Column 1 of row 1 of the learnt grid is the question of the learnt card numbered "x1" by
    // hand.
    QTest::newRow("learnt cell edited in place") << Command([](FormFixture&, forms::TForm1& f) {
        edit(*f.StringGrid4, 1, 1, QStringLiteral("другой вопрос"));
    }) << "изменение ячейки";
    // Mn3Del acts on the current row, and startWithLists makes row 3 current, so the third card
    // goes.
    QTest::newRow("row deleted from the menu")
        << Command([](FormFixture&, forms::TForm1& f) { f.Mn3Del->trigger(); })
        << "удаление строки";
    QTest::newRow("row deleted by the key") << Command([](FormFixture&, forms::TForm1& f) {
        QTest::keyClick(f.StringGrid3, Qt::Key_Delete);
    }) << "удаление строки";
    QTest::newRow("to-learn list cleared")
        << Command([](FormFixture&, forms::TForm1& f) { f.Mn1Clear->trigger(); })
        << "очистку словаря «Выучить»";
    QTest::newRow("learnt list cleared")
        << Command([](FormFixture&, forms::TForm1& f) { f.pu4clear->trigger(); })
        << "очистку словаря «Выучено»";
    // The shuffle's draws are queued in advance, so the "after" state is the same on every run and
    // the redo can be compared with it.
    QTest::newRow("shuffle") << Command([](FormFixture& fx, forms::TForm1& f) {
        fx.random.values = {0, 2, 2, 1, 3, 0};
        f.Mn3Mix->trigger();
    }) << "перемешивание";
    QTest::newRow("learnt cards moved back")
        << Command([](FormFixture&, forms::TForm1& f) { f.Mn4move->trigger(); })
        << "перемещение из «Выучено» в «Выучить»";
    // Three more cards are written and appended by the load, through the same dialog queue as
    // loadTwo.
    QTest::newRow("dictionary loaded") << Command([](FormFixture& fx, forms::TForm1& f) {
        fx.writeCards("more.txt", 3);
        fx.dialogs.push(std::optional<QString>(fx.path("more.txt")));
        f.Mn3Load->trigger();
        f.finishWork();
    }) << "загрузку словаря";
    // CurRow names the card drawn as row 2; the middle button on the card panel retires it.
    QTest::newRow("middle button retires the card drawn")
        << Command([](FormFixture&, forms::TForm1& f) {
               f.CurRow = 2;
               f.Pn1MouseDown(Qt::MiddleButton);
           })
        << "перенос карточки в «Выучено»";
}

void UndoTest::everyCommand_undoneAndRedone_exactly() {
    QFETCH(Command, command);
    QFETCH(QString, name);
    FormFixture fx;
    forms::TForm1& f = startWithLists(fx);
    // A fresh window has no history, so one undo that disables the item proves the history held
    // just this step.
    QVERIFY(!f.MnUndo->isEnabled());
    const Snapshot before = snapshot(f);
    command(fx, f);
    const Snapshot after = snapshot(f);
    // The command must change the snapshot, or the undo and redo comparisons below would prove
    // nothing.
    QVERIFY(!(after == before));
    QCOMPARE(f.MnUndo->text(), QStringLiteral("Отменить ") + name);
    // The count excludes the header row: four cards give five grid rows and a caption of "4". It
    // is checked before snapshot, because snapshot recounts by itself.
    const auto counted = [&f] {
        return f.Lbl44->caption() == QString::number(f.StringGrid3->rowCount() - 1);
    };
    f.MnUndo->trigger();
    QVERIFY(counted());
    COMPARE_STATE(snapshot(f), before);
    QCOMPARE(f.MnRedo->text(), QStringLiteral("Повторить ") + name);
    // Undo is disabled again: the one step now sits only on the redo side.
    QVERIFY(!f.MnUndo->isEnabled());
    f.MnRedo->trigger();
    QVERIFY(counted());
    COMPARE_STATE(snapshot(f), after);
    // A second undo after the redo returns to "before", so the redo put the step back on the undo
    // side.
    f.MnUndo->trigger();
    COMPARE_STATE(snapshot(f), before);
    QCOMPARE(fx.errors, QStringList());
}

void UndoTest::severalSteps_undoneToTheStartAndRedoneToTheEnd() {
    FormFixture fx;
    forms::TForm1& f = startWithLists(fx);
    // states[0] is the start; states[i] is the state after command i.
    QList<Snapshot> states{snapshot(f)};
    const QList<std::function<void()>> commands = {
        [&] { typeCard(f, false); },
        [&] { edit(*f.StringGrid3, 1, 5, QStringLiteral("правка")); },
        [&] { f.Mn4move->trigger(); },
        [&] {
            fx.random.values = {3, 1, 4, 1, 5, 2, 6};
            f.Mn3Mix->trigger();
        },
        [&] { f.Mn3Del->trigger(); },
        [&] { typeCard(f, true); },
        [&] { f.Mn4Clear->trigger(); },
        [&] { f.Mn3Clear->trigger(); },
    };
    for (const auto& command : commands) {
        command();
        states << snapshot(f);
    }
    // With eight commands there are nine states. The undos compare against states[7] down to
    // states[0], one per step.
    for (qsizetype i = states.size() - 2; i >= 0; --i) {
        f.MnUndo->trigger();
        COMPARE_STATE(snapshot(f), states[i]);
    }
    // The redos then walk forward from states[1] to the last state, so every step is made again in
    // order.
    for (qsizetype i = 1; i < states.size(); ++i) {
        f.MnRedo->trigger();
        COMPARE_STATE(snapshot(f), states[i]);
    }
}

// A step, then the drill retires the card of row `retired` (1-based, a draw of the automatic
// drill), then the step is undone: the cards still there are where the step found them.
void UndoTest::drillRetirements_stepsFollowTheCardsStillThere_data() {
    QTest::addColumn<Command>("command");
    QTest::addColumn<int>("retired");
    QTest::addColumn<QStringList>("toLearn");
    QTest::addColumn<QStringList>("learnt");
    const QString header = QStringLiteral("№|Вопрос|Ответ|");
    // Card 3 is deleted (row 3 is current), then the drill retires row 1. The learnt list numbers
    // it "3", its row there. The undo puts card 3 back between cards 2 and 4 although its old row
    // index now belongs to card 4.
    QTest::newRow("delete row 3, retire card 1: card 3 back between 2 and 4")
        << Command([](FormFixture&, forms::TForm1& f) { f.Mn3Del->trigger(); }) << 1
        << QStringList{header, "2|q2|a2|", "3|q3|a3|1", "4|q4|a4|"}
        << QStringList{header, "x1|q1|a1|", "2|q2|a2|5", "3|q1|a1|"};
    // The typed card is added as row 5 and card 2 is retired. The undo removes the typed card and
    // not whatever now stands at row 5.
    QTest::newRow("typed card at the end, retire card 2: the typed card goes")
        << Command([](FormFixture&, forms::TForm1& f) { typeCard(f, false); }) << 2
        << QStringList{header, "1|q1|a1|2", "3|q3|a3|1", "4|q4|a4|"}
        << QStringList{header, "x1|q1|a1|", "2|q2|a2|5", "3|q2|a2|"};
    // The learnt row "q4" shows that row 1 after this shuffle held card 4. The undo puts the
    // remaining three back in their order from before the shuffle.
    QTest::newRow("shuffle, retire a card: the rest in their first order")
        << Command([](FormFixture& fx, forms::TForm1& f) {
               fx.random.values = {0, 3, 1, 2};
               f.Mn3Mix->trigger();
           })
        << 1 << QStringList{header, "2|q1|a1|", "3|q2|a2|1", "4|q3|a3|"}
        << QStringList{header, "x1|q1|a1|", "2|q2|a2|5", "3|q4|a4|"};
    // The move back appends q1 and q2 as rows 5 and 6, and row 6 (q2) is retired. The undo returns
    // only q1, with its number "x1", while q2 stays learnt.
    QTest::newRow("move back, retire a moved card: the other back, the retired one stays")
        << Command([](FormFixture&, forms::TForm1& f) { f.Mn4move->trigger(); }) << 6
        << QStringList{header, "1|q1|a1|2", "2|q2|a2|", "3|q3|a3|1", "4|q4|a4|"}
        << QStringList{header, "x1|q1|a1|", "1|q2|a2|"};
    // Retiring row 5 (q1) leaves q2 to go back with its number "2" and counter "5". The retired q1
    // stays after it.
    QTest::newRow("move back, retire the first moved card: the second keeps its number")
        << Command([](FormFixture&, forms::TForm1& f) { f.Mn4move->trigger(); }) << 5
        << QStringList{header, "1|q1|a1|2", "2|q2|a2|", "3|q3|a3|1", "4|q4|a4|"}
        << QStringList{header, "2|q2|a2|5", "1|q1|a1|"};
    // The retired card went into the emptied list as its first row, hence "1". The undo brings the
    // two cleared cards back ahead of it.
    QTest::newRow("learnt list cleared, a card retired: the cleared cards come first")
        << Command([](FormFixture&, forms::TForm1& f) { f.Mn4Clear->trigger(); }) << 4
        << QStringList{header, "1|q1|a1|2", "2|q2|a2|", "3|q3|a3|1"}
        << QStringList{header, "x1|q1|a1|", "2|q2|a2|5", "1|q4|a4|"};
}

void UndoTest::drillRetirements_stepsFollowTheCardsStillThere() {
    QFETCH(Command, command);
    QFETCH(int, retired);
    QFETCH(QStringList, toLearn);
    QFETCH(QStringList, learnt);
    FormFixture fx;
    forms::TForm1& f = startWithLists(fx);
    command(fx, f);
    // The drill draws from the whole list and retires at the first showing.
    f.Edit3->setText(QStringLiteral("100"));
    f.Edit4->setText(QStringLiteral("0"));
    // One zero-based draw is queued; the checkbox and ActStart then run one draw, retiring that
    // card.
    fx.random.values = {retired - 1};
    f.CheckBox2->setChecked(true);
    f.ActStart.Execute();
    // The drill is stopped fully before the undo, so no running draw touches the lists under the
    // comparison.
    f.ActStopFull.Execute();
    f.MnUndo->trigger();
    QCOMPARE(rowsOf(*f.StringGrid3), toLearn);
    QCOMPARE(rowsOf(*f.StringGrid4), learnt);
    // The caption counts cards only: the expected list minus its header.
    QCOMPARE(f.Lbl44->caption(), QString::number(toLearn.size() - 1));
    QCOMPARE(fx.errors, QStringList());
}

// Every menu checked opens with undo, redo and a separator. The items start disabled and then
// follow one shuffle and its undo.
void UndoTest::items_atTheTopOfFiveMenus_nameTheStepAndFollowTheHistory() {
    FormFixture fx;
    forms::TForm1& f = startWithLists(fx);
    for (QMenu* menu :
         std::initializer_list<QMenu*>{f.N6, f.N10, f.N34, f.PopupMenu3, f.PopupMenu4}) {
        const QList<QAction*> items = menu->actions();
        // More than three items means each menu keeps entries of its own after the separator.
        QVERIFY2(items.size() > 3, qPrintable(menu->objectName()));
        QCOMPARE(items[0], f.MnUndo);
        QCOMPARE(items[1], f.MnRedo);
        QVERIFY(items[2]->isSeparator());
    }
    QCOMPARE(f.MnUndo->text(), QStringLiteral("Отменить"));
    QCOMPARE(f.MnRedo->text(), QStringLiteral("Повторить"));
    QCOMPARE(f.MnUndo->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
    // Redo has two shortcuts, Ctrl+Y and Ctrl+Shift+Z, in that order.
    QCOMPARE(f.MnRedo->shortcuts(),
             (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Y")),
                                  QKeySequence(QStringLiteral("Ctrl+Shift+Z"))}));
    QVERIFY(!f.MnUndo->isEnabled());
    QVERIFY(!f.MnRedo->isEnabled());
    f.Mn3Mix->trigger();
    QVERIFY(f.MnUndo->isEnabled());
    QVERIFY(!f.MnRedo->isEnabled());
    f.MnUndo->trigger();
    QVERIFY(!f.MnUndo->isEnabled());
    QVERIFY(f.MnRedo->isEnabled());
}

void UndoTest::keys_undoTheList_butEditAMemoThatHasTheFocus() {
    FormFixture fx;
    forms::TForm1& f = startWithLists(fx);
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    const Snapshot before = snapshot(f);
    f.Mn3Clear->trigger();
    const Snapshot cleared = snapshot(f);
    // The focus is on the page control, not on a text, so the keys reach the lists' history.
    f.PageControl1->setFocus();
    QTest::keyClick(&f, Qt::Key_Z, Qt::ControlModifier);
    COMPARE_STATE(snapshot(f), before);
    QTest::keyClick(&f, Qt::Key_Y, Qt::ControlModifier);
    COMPARE_STATE(snapshot(f), cleared);
    QTest::keyClick(&f, Qt::Key_Z, Qt::ControlModifier);
    // After Ctrl+Z takes the clear back, Ctrl+Shift+Z makes it again, the same as Ctrl+Y.
    QTest::keyClick(&f, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    COMPARE_STATE(snapshot(f), cleared);
    // The clear is taken back, so the memo part starts with the lists equal to "before" and a redo
    // pending.
    f.MnUndo->trigger();
    // In a memo the keys edit its text, and the lists stay.
    f.PageControl1->setCurrentWidget(f.TabSheet3);
    f.Mm1->setFocus();
    QTRY_VERIFY(f.Mm1->hasFocus());
    QTest::keyClicks(f.Mm1, QStringLiteral("abc"));
    // In the memo, Ctrl+Z takes back all of "abc" and Ctrl+Y types it again.
    QTest::keyClick(f.Mm1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.Mm1->toPlainText(), QString());
    QTest::keyClick(f.Mm1, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(f.Mm1->toPlainText(), QStringLiteral("abc"));
    COMPARE_STATE(snapshot(f), before);
    // Redo is still enabled and the lists equal "before", so the memo's keys never reached the
    // lists' history.
    QVERIFY(f.MnRedo->isEnabled());
}

void UndoTest::depth_atLeastAHundredSteps() {
    FormFixture fx;
    forms::TForm1& f = startWithLists(fx);
    const Snapshot before = snapshot(f);
    for (int i = 0; i < forms::ListHistory::kSteps; ++i)
        typeCard(f, i % 2 == 0);
    // The header and four cards make five rows, plus one row per added card.
    QCOMPARE(f.StringGrid3->rowCount(), 5 + forms::ListHistory::kSteps);
    for (int i = 0; i < forms::ListHistory::kSteps; ++i)
        f.MnUndo->trigger();
    COMPARE_STATE(snapshot(f), before);
    // After exactly kSteps undos nothing is left and the start state is back, so the history keeps
    // at least kSteps steps.
    QVERIFY(!f.MnUndo->isEnabled());
}

// The clear stops the drill fully; its undo brings the cards back and leaves the drill stopped
// (a stopped drill starts again only when asked), its redo stops it again.
void UndoTest::whileTheDrillRuns_clearUndoneAndRedone_asTheListChangeWould() {
    FormFixture fx;
    forms::TForm1& f = startWithLists(fx);
    const QStringList cards = rowsOf(*f.StringGrid3);
    f.CheckBox2->setChecked(true);
    f.ActStart.Execute();
    QVERIFY(f.Running);
    f.Mn1Clear->trigger();
    QVERIFY(f.Stopped);
    QVERIFY(!f.Running);
    f.MnUndo->trigger();
    QVERIFY(f.Stopped);
    // The undo brings the four cards back, and the count shows all four.
    QCOMPARE(f.Lbl44->caption(), QStringLiteral("4"));
    QCOMPARE(rowsOf(*f.StringGrid3).mid(1).size(), 4);
    // One draw is queued so the drill can start again on the restored list.
    fx.random.values = {1};
    f.ActStart.Execute();
    QVERIFY(f.Running);
    f.MnRedo->trigger();
    QVERIFY(f.Stopped);
    QVERIFY(!f.Running);
    // The redone clear leaves only the header row, and the count drops to "0".
    QCOMPARE(f.StringGrid3->rowCount(), 1);
    QCOMPARE(f.Lbl44->caption(), QStringLiteral("0"));
    f.MnUndo->trigger();
    // The draw changed a counter before the clear; the cards are back as the clear found them.
    QCOMPARE(rowsOf(*f.StringGrid3).size(), cards.size());
    QCOMPARE(fx.errors, QStringList());
}

// After the drill has learnt the cards a step would act on, that step would change nothing: it
// leaves the history, and the items name the next step that still does something.
void UndoTest::voidSteps_learntByTheDrill_leaveTheHistory_data() {
    QTest::addColumn<Command>("command");
    QTest::addColumn<QList<int>>("learnt"); // rows the drill learns, in turn
    QTest::addColumn<QString>("undoItem");  // empty: disabled
    QTest::addColumn<QString>("redoItem");
    QTest::addColumn<QStringList>("toLearnAfterUndo");
    QTest::addColumn<QStringList>("learntAfterUndo");
    const QString header = QStringLiteral("№|Вопрос|Ответ|");
    const QString edited = QStringLiteral("Отменить изменение ячейки");
    // The to-learn list as startWithLists leaves it, before any command.
    const QStringList four{header, "1|q1|a1|2", "2|q2|a2|", "3|q3|a3|1", "4|q4|a4|"};
    const QStringList learntBefore{header, "x1|q1|a1|", "2|q2|a2|5"};
    // The typed card becomes row 5 and is learnt, so adding it would change nothing. The undo item
    // then names the learnt edit beneath it.
    QTest::newRow("typed card learnt: gone, the edit beneath is next")
        << Command([](FormFixture&, forms::TForm1& f) {
               editLearnt(f);
               enterCard(f, "новый", "new");
           })
        << QList<int>{5} << edited << QString() << four
        << (learntBefore + QStringList{"3|новый|new|"});
    // Row 2 (card 2) is learnt, not the typed card, so the add stays and its undo removes only the
    // typed card. The learnt edit "правка" stays.
    QTest::newRow("typed card, another card learnt: the add stays")
        << Command([](FormFixture&, forms::TForm1& f) {
               editLearnt(f);
               enterCard(f, "новый", "new");
           })
        << QList<int>{2} << "Отменить добавление карточки" << QString()
        << QStringList{header, "1|q1|a1|2", "3|q3|a3|1", "4|q4|a4|"}
        << QStringList{header, "x1|q1|a1|", "2|правка|a2|5", "3|q2|a2|"};
    // With the add void and nothing beneath it, both items are disabled, and the lists after the
    // undo stay as the drill left them.
    QTest::newRow("the only step, typed card learnt: nothing left to undo")
        << Command([](FormFixture&, forms::TForm1& f) { enterCard(f, "новый", "new"); })
        << QList<int>{5} << QString() << QString() << four
        << (learntBefore + QStringList{"3|новый|new|"});
    // The load appends l1/m1 as row 5 and l2/m2 as row 6. Row 6 is learnt first, so l2 comes
    // before l1 in the learnt list.
    QTest::newRow("both loaded cards learnt: the load gone")
        << Command([](FormFixture& fx, forms::TForm1& f) {
               editLearnt(f);
               loadTwo(fx, f);
           })
        << QList<int>{6, 5} << edited << QString() << four
        << (learntBefore + QStringList{"3|l2|m2|", "4|l1|m1|"});
    // Only l1 is learnt. The load still has l2 to take back, so its undo removes l2 and leaves l1
    // learnt.
    QTest::newRow("one loaded card learnt: the load stays, takes the other back")
        << Command([](FormFixture& fx, forms::TForm1& f) {
               editLearnt(f);
               loadTwo(fx, f);
           })
        << QList<int>{5} << "Отменить загрузку словаря" << QString() << four
        << QStringList{header, "x1|q1|a1|", "2|правка|a2|5", "3|l1|m1|"};
    // The hand move is undone, which leaves a redo pending. The drill then learns that same card
    // (row 2), so the redo is void and goes.
    QTest::newRow("card moved by hand, undone, learnt by the drill: the redo gone")
        << Command([](FormFixture&, forms::TForm1& f) {
               editLearnt(f);
               f.CurRow = 2;
               f.Pn1MouseDown(Qt::MiddleButton);
               f.MnUndo->trigger();
           })
        << QList<int>{2} << edited << QString()
        << QStringList{header, "1|q1|a1|2", "3|q3|a3|1", "4|q4|a4|"}
        << (learntBefore + QStringList{"3|q2|a2|"});
    // Card 1 is learnt instead, so the pending redo of the hand move still has its card and stays.
    QTest::newRow("card moved by hand, undone, another learnt: the redo stays")
        << Command([](FormFixture&, forms::TForm1& f) {
               editLearnt(f);
               f.CurRow = 2;
               f.Pn1MouseDown(Qt::MiddleButton);
               f.MnUndo->trigger();
           })
        << QList<int>{1} << edited << "Повторить перенос карточки в «Выучено»"
        << QStringList{header, "2|q2|a2|", "3|q3|a3|1", "4|q4|a4|"}
        << (learntBefore + QStringList{"3|q1|a1|"});
    // Row 3 is deleted and restored by the undo. Then the drill learns that same card, so the redo
    // of the delete goes.
    QTest::newRow("row deleted, undone, learnt by the drill: the redo gone")
        << Command([](FormFixture&, forms::TForm1& f) {
               editLearnt(f);
               f.Mn3Del->trigger();
               f.MnUndo->trigger();
           })
        << QList<int>{3} << edited << QString()
        << QStringList{header, "1|q1|a1|2", "2|q2|a2|", "4|q4|a4|"}
        << (learntBefore + QStringList{"3|q3|a3|"});
    // The question of card 4 is edited, then row 4 is learnt with the edit in it. The learnt row
    // shows "q4!".
    QTest::newRow("cell edited, its row learnt: the edit gone")
        << Command([](FormFixture&, forms::TForm1& f) {
               editLearnt(f);
               edit(*f.StringGrid3, 1, 4, QStringLiteral("q4!"));
           })
        << QList<int>{4} << edited << QString()
        << QStringList{header, "1|q1|a1|2", "2|q2|a2|", "3|q3|a3|1"}
        << (learntBefore + QStringList{"3|q4!|a4|"});
    // Both moved cards, rows 5 and 6, are learnt again in reverse order. The move is void and was
    // the only step, so both items end disabled.
    QTest::newRow("learnt cards moved back, all learnt again: the move gone")
        << Command([](FormFixture&, forms::TForm1& f) { f.Mn4move->trigger(); }) << QList<int>{6, 5}
        << QString() << QString() << four << QStringList{header, "1|q2|a2|", "2|q1|a1|"};
}

void UndoTest::voidSteps_learntByTheDrill_leaveTheHistory() {
    QFETCH(Command, command);
    QFETCH(QList<int>, learnt);
    QFETCH(QString, undoItem);
    QFETCH(QString, redoItem);
    QFETCH(QStringList, toLearnAfterUndo);
    QFETCH(QStringList, learntAfterUndo);
    FormFixture fx;
    forms::TForm1& f = startWithLists(fx);
    command(fx, f);
    // Each call queues its own row and starts the drill again. The rows are numbered in the list
    // as each earlier call left it.
    for (const int row : learnt)
        learntByTheDrill(fx, f, row);
    f.ActStopFull.Execute();
    QCOMPARE(itemText(f.MnUndo), undoItem);
    QCOMPARE(itemText(f.MnRedo), redoItem);
    // The undo is triggered in every row, also where the item is disabled, and the lists are
    // compared either way.
    f.MnUndo->trigger();
    QCOMPARE(rowsOf(*f.StringGrid3), toLearnAfterUndo);
    QCOMPARE(rowsOf(*f.StringGrid4), learntAfterUndo);
    // An undo counts the cards left (a command alone may leave that to the next page change).
    if (!undoItem.isEmpty())
        QCOMPARE(f.Lbl44->caption(), QString::number(toLearnAfterUndo.size() - 1));
    QCOMPARE(fx.errors, QStringList());
}

// The empty-list hint is never drawn over a card: while the card drawn last is on show over a
// list emptied under it, the hint waits; the next tick empties the display and brings it up.
void UndoTest::cardOnShow_listEmptiedUnderIt_hintWaitsForTheEmptyDisplay_data() {
    QTest::addColumn<Command>("emptyTheList");
    // In a fresh window the only step is the load made by Enter on the empty list. Undoing it
    // removes both cards.
    QTest::newRow("the load undone")
        << Command([](FormFixture&, forms::TForm1& f) { f.MnUndo->trigger(); });
    QTest::newRow("the last card learnt") << Command([](FormFixture&, forms::TForm1& f) {
        // The grid is cut to the header and one card and recounted; the timers then run the drill
        // with that card retired.
        f.StringGrid3->setRowCount(2);
        forms::UpdateRemaining(f);
        f.Edit4->setText(QStringLiteral("1"));
        f.Timer1->fire();
        f.Timer2->fire();
    });
}

void UndoTest::cardOnShow_listEmptiedUnderIt_hintWaitsForTheEmptyDisplay() {
    QFETCH(Command, emptyTheList);
    FormFixture fx;
    // A window with no cards, so the empty-list hint is up from the start.
    forms::TForm1& f = fx.start();
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    auto* hint = f.Pn1->findChild<forms::EmptyListHint*>();
    QVERIFY(hint);
    QVERIFY(hint->isVisible());
    f.CheckBox2->setChecked(true);
    f.RadioButton1->setChecked(true);
    // Enter on the empty list loads a dictionary and starts with a card; its answer follows.
    fx.writeCards("two.txt", 2);
    fx.dialogs.push(std::optional<QString>(fx.path("two.txt")));
    // No cards are there, so the queued dialog answer feeds the load this Enter starts.
    f.ActStart.Execute();
    f.finishWork();
    QVERIFY(f.Running);
    f.Timer2->fire();
    // A non-empty Lb0 means a card is on show, and the hint has gone.
    QVERIFY(!f.Lb0->caption().isEmpty());
    QVERIFY(!hint->isVisible());
    emptyTheList(fx, f);
    // Only the header row is left, yet the card stays on show and the hint stays hidden.
    QCOMPARE(f.StringGrid3->rowCount(), 1);
    QVERIFY(!f.Lb0->caption().isEmpty());
    QVERIFY(!f.Lb1->caption().isEmpty());
    QVERIFY(!hint->isVisible());
    // The next Timer1 tick stops the drill, empties the display and only then brings up the hint.
    f.Timer1->fire();
    QVERIFY(f.Stopped);
    QVERIFY(f.Lb0->caption().isEmpty());
    QVERIFY(hint->isVisible());
    QCOMPARE(fx.errors, QStringList());
}

// QTEST_MAIN supplies main to run every private slot. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(UndoTest)
#include "undo_test.moc"
