// Undo and redo of the list commands through the window: every command taken back and made
// again with every cell checked, several steps deep, across the drill's own retirements, and the
// items and keys that reach them.
#include "form_fixture.h"

#include "forms/empty_list_hint.h"
#include "forms/list_history.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QUndoStack>
#include <QtTest>

#include <functional>

using namespace lexorin;
using lexorin::test::FormFixture;
using lexorin::test::rowsOf;

namespace {

// Everything a step may change: both lists whole, their current rows and the two counts.
struct Snapshot {
    QStringList toLearn, learnt;
    int toLearnRow = 0;
    int learntRow = 0;
    QString left, learntCount;
    bool operator==(const Snapshot&) const = default;
};

// The count of cards left is counted again by every undo and redo, also where the command
// itself leaves it to the next page change: states are compared as counted.
Snapshot snapshot(forms::TForm1& f) {
    forms::UpdateRemaining(f);
    return {rowsOf(*f.StringGrid3), rowsOf(*f.StringGrid4), f.StringGrid3->row(),
            f.StringGrid4->row(),   f.Lbl44->caption(),     f.Lbl33->caption()};
}

QString describe(const Snapshot& s) {
    return s.toLearn.join(' ') + " / " + s.learnt.join(' ') +
           QStringLiteral(" rows %1,%2 left %3 learnt %4")
               .arg(s.toLearnRow)
               .arg(s.learntRow)
               .arg(s.left, s.learntCount);
}

#define COMPARE_STATE(actual, expected)                                                            \
    QVERIFY2((actual) == (expected),                                                               \
             qPrintable(describe(actual) + QStringLiteral("\n  expected ") + describe(expected)))

using Command = std::function<void(FormFixture&, forms::TForm1&)>;

// Four cards to learn with counters, two learnt (one numbered by hand, one counted); row 3
// current in the to-learn grid, row 2 in the learnt one.
forms::TForm1& startWithLists(FormFixture& fx) {
    fx.writeCards("learnt", 2);
    forms::TForm1& f = fx.startWithCards(4);
    f.StringGrid3->setCell(3, 1, QStringLiteral("2"));
    f.StringGrid3->setCell(3, 3, QStringLiteral("1"));
    f.StringGrid3->setRow(3);
    // A learnt number and counter of the user's own, which the learnt list must keep.
    f.StringGrid4->setCell(0, 1, QStringLiteral("x1"));
    f.StringGrid4->setCell(3, 2, QStringLiteral("5"));
    f.StringGrid4->setRow(2);
    return f;
}

void edit(vcl::StringGrid& grid, int column, int row, const QString& text) {
    grid.model()->setData(grid.model()->index(row, column), text, Qt::EditRole);
}

void typeCard(forms::TForm1& f, bool atTop) {
    (atTop ? f.RadioButton4 : f.RadioButton3)->setChecked(true);
    f.Mm1->setPlainText(QStringLiteral("новый"));
    f.Mm2->setPlainText(QStringLiteral("new"));
    f.ActAddLine.Execute();
}

// The automatic drill draws the card of `row` (1-based, from the whole list) and, retiring at the
// first showing, moves it to the learnt list; the card stays on show.
void learntByTheDrill(FormFixture& fx, forms::TForm1& f, int row) {
    f.Edit3->setText(QStringLiteral("100"));
    f.Edit4->setText(QStringLiteral("0"));
    f.CheckBox2->setChecked(true);
    f.PrevRow = 0;
    fx.random.values = {row - 1};
    f.ActStart.Execute();
}

// A dictionary of two cards "lK"/"mK" appended by the load command.
void loadTwo(FormFixture& fx, forms::TForm1& f) {
    fx.writeFile("two.txt", "l1\r\nm1\r\nl2\r\nm2\r\n");
    fx.dialogs.push(std::optional<QString>(fx.path("two.txt")));
    f.Mn3Load->trigger();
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
    edit(*f.StringGrid4, 1, 2, QStringLiteral("правка"));
}

QString itemText(const QAction* item) {
    return item->isEnabled() ? item->text() : QString();
}

enum class Target { QuestionMemo, AnswerMemo, CellEditor };
// What the text being edited has of its own before the key.
enum class Own { Nothing, Undo, Redo };

// The window shown and active with the to-learn page up, as the user types cards.
void showListPage(forms::TForm1& f) {
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.PageControl1->setCurrentWidget(f.TabSheet3);
}

} // namespace

Q_DECLARE_METATYPE(Command)
Q_DECLARE_METATYPE(Target)
Q_DECLARE_METATYPE(Own)

class UndoTest : public QObject {
    Q_OBJECT
private slots:
    void everyCommand_undoneAndRedone_exactly_data();
    void everyCommand_undoneAndRedone_exactly();
    void severalSteps_undoneToTheStartAndRedoneToTheEnd();
    void drillRetirements_stepsFollowTheCardsStillThere_data();
    void drillRetirements_stepsFollowTheCardsStillThere();
    void items_atTheTopOfFiveMenus_nameTheStepAndFollowTheHistory();
    void keys_undoTheList_butEditAMemoThatHasTheFocus();
    void depth_atLeastAHundredSteps();
    void typedCard_ctrlZInTheEmptiedMemo_takesTheCardBack();
    void historyKeys_inAText_ownEditFirstThenTheLists_data();
    void historyKeys_inAText_ownEditFirstThenTheLists();
    void items_whileATextHasItsOwnEdit_actOnTheLists_data();
    void items_whileATextHasItsOwnEdit_actOnTheLists();
    void voidSteps_learntByTheDrill_leaveTheHistory_data();
    void voidSteps_learntByTheDrill_leaveTheHistory();
    void cardOnShow_listEmptiedUnderIt_hintWaitsForTheEmptyDisplay_data();
    void cardOnShow_listEmptiedUnderIt_hintWaitsForTheEmptyDisplay();
    void whileTheDrillRuns_clearUndoneAndRedone_asTheListChangeWould();
};

void UndoTest::everyCommand_undoneAndRedone_exactly_data() {
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("name");
    QTest::newRow("typed card at the end")
        << Command([](FormFixture&, forms::TForm1& f) { typeCard(f, false); })
        << "добавление карточки";
    QTest::newRow("typed card at the top")
        << Command([](FormFixture&, forms::TForm1& f) { typeCard(f, true); })
        << "добавление карточки";
    QTest::newRow("cell edited in place") << Command([](FormFixture&, forms::TForm1& f) {
        edit(*f.StringGrid3, 2, 2, QStringLiteral("другой ответ"));
    }) << "изменение ячейки";
    QTest::newRow("learnt cell edited in place") << Command([](FormFixture&, forms::TForm1& f) {
        edit(*f.StringGrid4, 1, 1, QStringLiteral("другой вопрос"));
    }) << "изменение ячейки";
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
    QTest::newRow("shuffle") << Command([](FormFixture& fx, forms::TForm1& f) {
        fx.random.values = {0, 2, 2, 1, 3, 0};
        f.Mn3Mix->trigger();
    }) << "перемешивание";
    QTest::newRow("learnt cards moved back")
        << Command([](FormFixture&, forms::TForm1& f) { f.Mn4move->trigger(); })
        << "перемещение из «Выучено» в «Выучить»";
    QTest::newRow("dictionary loaded") << Command([](FormFixture& fx, forms::TForm1& f) {
        fx.writeCards("more.txt", 3);
        fx.dialogs.push(std::optional<QString>(fx.path("more.txt")));
        f.Mn3Load->trigger();
    }) << "загрузку словаря";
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
    QVERIFY(!f.MnUndo->isEnabled());
    const Snapshot before = snapshot(f);
    command(fx, f);
    const Snapshot after = snapshot(f);
    QVERIFY(!(after == before));
    QCOMPARE(f.MnUndo->text(), QStringLiteral("Отменить ") + name);
    const auto counted = [&f] {
        return f.Lbl44->caption() == QString::number(f.StringGrid3->rowCount() - 1);
    };
    f.MnUndo->trigger();
    QVERIFY(counted());
    COMPARE_STATE(snapshot(f), before);
    QCOMPARE(f.MnRedo->text(), QStringLiteral("Повторить ") + name);
    QVERIFY(!f.MnUndo->isEnabled());
    f.MnRedo->trigger();
    QVERIFY(counted());
    COMPARE_STATE(snapshot(f), after);
    f.MnUndo->trigger();
    COMPARE_STATE(snapshot(f), before);
    QCOMPARE(fx.errors, QStringList());
}

void UndoTest::severalSteps_undoneToTheStartAndRedoneToTheEnd() {
    FormFixture fx;
    forms::TForm1& f = startWithLists(fx);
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
    for (qsizetype i = states.size() - 2; i >= 0; --i) {
        f.MnUndo->trigger();
        COMPARE_STATE(snapshot(f), states[i]);
    }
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
    QTest::newRow("delete row 3, retire card 1: card 3 back between 2 and 4")
        << Command([](FormFixture&, forms::TForm1& f) { f.Mn3Del->trigger(); }) << 1
        << QStringList{header, "2|q2|a2|", "3|q3|a3|1", "4|q4|a4|"}
        << QStringList{header, "x1|q1|a1|", "2|q2|a2|5", "3|q1|a1|"};
    QTest::newRow("typed card at the end, retire card 2: the typed card goes")
        << Command([](FormFixture&, forms::TForm1& f) { typeCard(f, false); }) << 2
        << QStringList{header, "1|q1|a1|2", "3|q3|a3|1", "4|q4|a4|"}
        << QStringList{header, "x1|q1|a1|", "2|q2|a2|5", "3|q2|a2|"};
    QTest::newRow("shuffle, retire a card: the rest in their first order")
        << Command([](FormFixture& fx, forms::TForm1& f) {
               fx.random.values = {0, 3, 1, 2};
               f.Mn3Mix->trigger();
           })
        << 1 << QStringList{header, "2|q1|a1|", "3|q2|a2|1", "4|q3|a3|"}
        << QStringList{header, "x1|q1|a1|", "2|q2|a2|5", "3|q4|a4|"};
    QTest::newRow("move back, retire a moved card: the other back, the retired one stays")
        << Command([](FormFixture&, forms::TForm1& f) { f.Mn4move->trigger(); }) << 6
        << QStringList{header, "1|q1|a1|2", "2|q2|a2|", "3|q3|a3|1", "4|q4|a4|"}
        << QStringList{header, "x1|q1|a1|", "1|q2|a2|"};
    QTest::newRow("move back, retire the first moved card: the second keeps its number")
        << Command([](FormFixture&, forms::TForm1& f) { f.Mn4move->trigger(); }) << 5
        << QStringList{header, "1|q1|a1|2", "2|q2|a2|", "3|q3|a3|1", "4|q4|a4|"}
        << QStringList{header, "2|q2|a2|5", "1|q1|a1|"};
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
    fx.random.values = {retired - 1};
    f.CheckBox2->setChecked(true);
    f.ActStart.Execute();
    f.ActStopFull.Execute();
    f.MnUndo->trigger();
    QCOMPARE(rowsOf(*f.StringGrid3), toLearn);
    QCOMPARE(rowsOf(*f.StringGrid4), learnt);
    QCOMPARE(f.Lbl44->caption(), QString::number(toLearn.size() - 1));
    QCOMPARE(fx.errors, QStringList());
}

void UndoTest::items_atTheTopOfFiveMenus_nameTheStepAndFollowTheHistory() {
    FormFixture fx;
    forms::TForm1& f = startWithLists(fx);
    for (QMenu* menu :
         std::initializer_list<QMenu*>{f.N6, f.N10, f.N34, f.PopupMenu3, f.PopupMenu4}) {
        const QList<QAction*> items = menu->actions();
        QVERIFY2(items.size() > 3, qPrintable(menu->objectName()));
        QCOMPARE(items[0], f.MnUndo);
        QCOMPARE(items[1], f.MnRedo);
        QVERIFY(items[2]->isSeparator());
    }
    QCOMPARE(f.MnUndo->text(), QStringLiteral("Отменить"));
    QCOMPARE(f.MnRedo->text(), QStringLiteral("Повторить"));
    QCOMPARE(f.MnUndo->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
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
    f.PageControl1->setFocus();
    QTest::keyClick(&f, Qt::Key_Z, Qt::ControlModifier);
    COMPARE_STATE(snapshot(f), before);
    QTest::keyClick(&f, Qt::Key_Y, Qt::ControlModifier);
    COMPARE_STATE(snapshot(f), cleared);
    QTest::keyClick(&f, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&f, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    COMPARE_STATE(snapshot(f), cleared);
    f.MnUndo->trigger();
    // In a memo the keys edit its text, and the lists stay.
    f.PageControl1->setCurrentWidget(f.TabSheet3);
    f.Mm1->setFocus();
    QTRY_VERIFY(f.Mm1->hasFocus());
    QTest::keyClicks(f.Mm1, QStringLiteral("abc"));
    QTest::keyClick(f.Mm1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.Mm1->toPlainText(), QString());
    QTest::keyClick(f.Mm1, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(f.Mm1->toPlainText(), QStringLiteral("abc"));
    COMPARE_STATE(snapshot(f), before);
    QVERIFY(f.MnRedo->isEnabled());
}

void UndoTest::depth_atLeastAHundredSteps() {
    FormFixture fx;
    forms::TForm1& f = startWithLists(fx);
    const Snapshot before = snapshot(f);
    for (int i = 0; i < forms::ListHistory::kSteps; ++i)
        typeCard(f, i % 2 == 0);
    QCOMPARE(f.StringGrid3->rowCount(), 5 + forms::ListHistory::kSteps);
    for (int i = 0; i < forms::ListHistory::kSteps; ++i)
        f.MnUndo->trigger();
    COMPARE_STATE(snapshot(f), before);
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
    QCOMPARE(f.Lbl44->caption(), QStringLiteral("4"));
    QCOMPARE(rowsOf(*f.StringGrid3).mid(1).size(), 4);
    fx.random.values = {1};
    f.ActStart.Execute();
    QVERIFY(f.Running);
    f.MnRedo->trigger();
    QVERIFY(f.Stopped);
    QVERIFY(!f.Running);
    QCOMPARE(f.StringGrid3->rowCount(), 1);
    QCOMPARE(f.Lbl44->caption(), QStringLiteral("0"));
    f.MnUndo->trigger();
    // The draw changed a counter before the clear; the cards are back as the clear found them.
    QCOMPARE(rowsOf(*f.StringGrid3).size(), cards.size());
    QCOMPARE(fx.errors, QStringList());
}

// The reported road: a card typed and added with Enter leaves the focus in the emptied question
// memo, whose own history is empty; Ctrl+Z there takes the card back and Ctrl+Y adds it again.
void UndoTest::typedCard_ctrlZInTheEmptiedMemo_takesTheCardBack() {
    FormFixture fx;
    forms::TForm1& f = startWithLists(fx);
    showListPage(f);
    f.RadioButton5->setChecked(true);
    const Snapshot before = snapshot(f);
    f.Mm1->setFocus();
    QTRY_VERIFY(f.Mm1->hasFocus());
    QTest::keyClicks(f.Mm1, QStringLiteral("question"));
    QTest::keyClick(f.Mm1, Qt::Key_Return);
    QVERIFY(f.Mm2->hasFocus());
    QTest::keyClicks(f.Mm2, QStringLiteral("answer"));
    QTest::keyClick(f.Mm2, Qt::Key_Return);
    QCOMPARE(f.StringGrid3->rowCount(), 6);
    QVERIFY(f.Mm1->hasFocus());
    QCOMPARE(f.MnUndo->text(), QStringLiteral("Отменить добавление карточки"));
    const Snapshot added = snapshot(f);
    QTest::keyClick(f.Mm1, Qt::Key_Z, Qt::ControlModifier);
    COMPARE_STATE(snapshot(f), before);
    QTest::keyClick(f.Mm1, Qt::Key_Y, Qt::ControlModifier);
    COMPARE_STATE(snapshot(f), added);
    QCOMPARE(f.Mm1->toPlainText(), QString());
    QCOMPARE(fx.errors, QStringList());
}

namespace {

// Gives the focus to a text: a memo, or the editor of the to-learn list's first question,
// opened with its caret at the end.
QWidget* focusText(forms::TForm1& f, Target target) {
    if (target != Target::CellEditor) {
        vcl::Memo* memo = target == Target::QuestionMemo ? f.Mm1 : f.Mm2;
        memo->setFocus();
        return memo;
    }
    const QModelIndex cell = f.StringGrid3->model()->index(1, 1);
    f.StringGrid3->setFocus();
    f.StringGrid3->setCurrentIndex(cell);
    f.StringGrid3->edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (editor)
        QTest::keyClick(editor, Qt::Key_End);
    return editor;
}

QString textOf(QWidget* w) {
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
        return memo->toPlainText();
    return qobject_cast<QLineEdit*>(w)->text();
}

void undoOwn(QWidget* w) {
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
        memo->undo();
    else
        qobject_cast<QLineEdit*>(w)->undo();
}

// The lists' history holds one step, the learnt list cleared: done, or undone when `forRedo`.
// Then the text takes the focus with what it has of its own: "xyz" typed, and undone for Redo.
QWidget* prepare(forms::TForm1& f, Target target, Own own, bool forRedo) {
    f.Mn4Clear->trigger();
    if (forRedo)
        f.MnUndo->trigger();
    QWidget* text = focusText(f, target);
    if (!text)
        return nullptr;
    if (own != Own::Nothing)
        QTest::keyClicks(text, QStringLiteral("xyz"));
    if (own == Own::Redo)
        undoOwn(text);
    return text;
}

} // namespace

// A history key in a memo or a cell editor edits its text while the text has an edit of its own
// to take back (or make again), and otherwise undoes (redoes) the lists' last step. An edit in
// place under way becomes the lists' newest step first, so a redo has nothing left to make.
void UndoTest::historyKeys_inAText_ownEditFirstThenTheLists_data() {
    QTest::addColumn<Target>("target");
    QTest::addColumn<Own>("own");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("textTyped"); // the text (or the cell edited) shows what was typed
    QTest::addColumn<bool>("learntCleared");
    const int ctrl = Qt::ControlModifier;
    const int ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    struct Row {
        const char* name;
        Own own;
        int key;
        int modifiers;
        bool textTyped;
        bool learntCleared; // the lists' step, done before an undo key and undone before a redo
        bool cellCleared;   // the same for the cell editor
    };
    const Row rows[] = {
        {"nothing own, ctrl+z: lists", Own::Nothing, Qt::Key_Z, ctrl, false, false, false},
        {"nothing own, ctrl+y: lists", Own::Nothing, Qt::Key_Y, ctrl, false, true, true},
        {"nothing own, ctrl+shift+z: lists", Own::Nothing, Qt::Key_Z, ctrlShift, false, true, true},
        {"own undo, ctrl+z: the text", Own::Undo, Qt::Key_Z, ctrl, false, true, true},
        {"own undo only, ctrl+y: lists", Own::Undo, Qt::Key_Y, ctrl, true, true, false},
        {"own redo, ctrl+y: the text", Own::Redo, Qt::Key_Y, ctrl, true, false, false},
        {"own redo, ctrl+shift+z: the text", Own::Redo, Qt::Key_Z, ctrlShift, true, false, false},
        {"own redo only, ctrl+z: lists", Own::Redo, Qt::Key_Z, ctrl, false, false, false},
    };
    const std::pair<Target, QString> targets[] = {{Target::QuestionMemo, "question memo"},
                                                  {Target::AnswerMemo, "answer memo"},
                                                  {Target::CellEditor, "cell editor"}};
    for (const auto& [target, targetName] : targets)
        for (const Row& r : rows)
            QTest::newRow(qPrintable(targetName + ", " + r.name))
                << target << r.own << r.key << r.modifiers << r.textTyped
                << (target == Target::CellEditor ? r.cellCleared : r.learntCleared);
}

void UndoTest::historyKeys_inAText_ownEditFirstThenTheLists() {
    QFETCH(Target, target);
    QFETCH(Own, own);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, textTyped);
    QFETCH(bool, learntCleared);
    FormFixture fx;
    forms::TForm1& f = startWithLists(fx);
    showListPage(f);
    const QStringList learnt = rowsOf(*f.StringGrid4);
    const bool redoKey = key == Qt::Key_Y || (modifiers & Qt::ShiftModifier);
    QWidget* edited = prepare(f, target, own, redoKey);
    QVERIFY(edited);
    const QPointer<QWidget> alive(edited);
    QTest::keyClick(edited, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    const QString first = target == Target::CellEditor ? "q1" : "";
    const QString text = textTyped ? first + "xyz" : first;
    // A cell editor still open shows the text; one closed for the lists has put it in its cell.
    if (target == Target::CellEditor && !(alive && alive->isVisible()))
        QCOMPARE(f.StringGrid3->cell(1, 1), text);
    else
        QCOMPARE(textOf(edited), text);
    QCOMPARE(rowsOf(*f.StringGrid4), learntCleared ? QStringList{learnt.front()} : learnt);
    if (target != Target::CellEditor)
        QVERIFY(edited->hasFocus());
    QCOMPARE(fx.errors, QStringList());
}

// The items act on the lists' history whatever has the focus, also a text that has an edit of
// its own of the item's kind; clicked, or chosen by keys in an open menu, whose item then names
// the step it takes. An edit in place under way is the lists' newest step from the moment the
// menu opens.
void UndoTest::items_whileATextHasItsOwnEdit_actOnTheLists_data() {
    QTest::addColumn<Target>("target");
    QTest::addColumn<bool>("redoItem");
    QTest::addColumn<bool>("byMenuKeys");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("learntCleared");
    QTest::addColumn<QString>("text"); // the text's own, or the cell's once its editor closed
    const QString clear = QStringLiteral("очистку словаря «Выучено»");
    for (const bool keys : {false, true}) {
        const QString how = keys ? ", menu keys" : ", clicked";
        QTest::newRow(qPrintable("memo, undo" + how))
            << Target::QuestionMemo << false << keys << "Отменить " + clear << false << "xyz";
        QTest::newRow(qPrintable("memo, redo" + how))
            << Target::QuestionMemo << true << keys << "Повторить " + clear << true << "";
        QTest::newRow(qPrintable("cell editor with an edit under way, undo" + how))
            << Target::CellEditor << false << keys << "Отменить изменение ячейки" << true << "q1";
        QTest::newRow(qPrintable("cell editor, redo" + how))
            << Target::CellEditor << true << keys << "Повторить " + clear << true << "q1";
    }
}

void UndoTest::items_whileATextHasItsOwnEdit_actOnTheLists() {
    QFETCH(Target, target);
    QFETCH(bool, redoItem);
    QFETCH(bool, byMenuKeys);
    QFETCH(QString, caption);
    QFETCH(bool, learntCleared);
    QFETCH(QString, text);
    FormFixture fx;
    forms::TForm1& f = startWithLists(fx);
    showListPage(f);
    const QStringList learnt = rowsOf(*f.StringGrid4);
    QWidget* edited = prepare(f, target, redoItem ? Own::Redo : Own::Undo, redoItem);
    QVERIFY(edited);
    QVERIFY(edited->hasFocus());
    QAction* item = redoItem ? f.MnRedo : f.MnUndo;
    if (byMenuKeys) {
        QMenu* menu = f.N10;
        menu->popup(f.mapToGlobal(QPoint(10, 10)));
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(item->text(), caption);
        menu->setActiveAction(item);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(!menu->isVisible());
    } else {
        item->trigger();
    }
    QCOMPARE(rowsOf(*f.StringGrid4), learntCleared ? QStringList{learnt.front()} : learnt);
    if (target == Target::CellEditor)
        QCOMPARE(f.StringGrid3->cell(1, 1), text);
    else
        QCOMPARE(textOf(edited), text);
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
    const QStringList four{header, "1|q1|a1|2", "2|q2|a2|", "3|q3|a3|1", "4|q4|a4|"};
    const QStringList learntBefore{header, "x1|q1|a1|", "2|q2|a2|5"};
    QTest::newRow("typed card learnt: gone, the edit beneath is next")
        << Command([](FormFixture&, forms::TForm1& f) {
               editLearnt(f);
               enterCard(f, "новый", "new");
           })
        << QList<int>{5} << edited << QString() << four
        << (learntBefore + QStringList{"3|новый|new|"});
    QTest::newRow("typed card, another card learnt: the add stays")
        << Command([](FormFixture&, forms::TForm1& f) {
               editLearnt(f);
               enterCard(f, "новый", "new");
           })
        << QList<int>{2} << "Отменить добавление карточки" << QString()
        << QStringList{header, "1|q1|a1|2", "3|q3|a3|1", "4|q4|a4|"}
        << QStringList{header, "x1|q1|a1|", "2|правка|a2|5", "3|q2|a2|"};
    QTest::newRow("the only step, typed card learnt: nothing left to undo")
        << Command([](FormFixture&, forms::TForm1& f) { enterCard(f, "новый", "new"); })
        << QList<int>{5} << QString() << QString() << four
        << (learntBefore + QStringList{"3|новый|new|"});
    QTest::newRow("both loaded cards learnt: the load gone")
        << Command([](FormFixture& fx, forms::TForm1& f) {
               editLearnt(f);
               loadTwo(fx, f);
           })
        << QList<int>{6, 5} << edited << QString() << four
        << (learntBefore + QStringList{"3|l2|m2|", "4|l1|m1|"});
    QTest::newRow("one loaded card learnt: the load stays, takes the other back")
        << Command([](FormFixture& fx, forms::TForm1& f) {
               editLearnt(f);
               loadTwo(fx, f);
           })
        << QList<int>{5} << "Отменить загрузку словаря" << QString() << four
        << QStringList{header, "x1|q1|a1|", "2|правка|a2|5", "3|l1|m1|"};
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
    QTest::newRow("row deleted, undone, learnt by the drill: the redo gone")
        << Command([](FormFixture&, forms::TForm1& f) {
               editLearnt(f);
               f.Mn3Del->trigger();
               f.MnUndo->trigger();
           })
        << QList<int>{3} << edited << QString()
        << QStringList{header, "1|q1|a1|2", "2|q2|a2|", "4|q4|a4|"}
        << (learntBefore + QStringList{"3|q3|a3|"});
    QTest::newRow("cell edited, its row learnt: the edit gone")
        << Command([](FormFixture&, forms::TForm1& f) {
               editLearnt(f);
               edit(*f.StringGrid3, 1, 4, QStringLiteral("q4!"));
           })
        << QList<int>{4} << edited << QString()
        << QStringList{header, "1|q1|a1|2", "2|q2|a2|", "3|q3|a3|1"}
        << (learntBefore + QStringList{"3|q4!|a4|"});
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
    for (const int row : learnt)
        learntByTheDrill(fx, f, row);
    f.ActStopFull.Execute();
    QCOMPARE(itemText(f.MnUndo), undoItem);
    QCOMPARE(itemText(f.MnRedo), redoItem);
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
    QTest::newRow("the load undone")
        << Command([](FormFixture&, forms::TForm1& f) { f.MnUndo->trigger(); });
    QTest::newRow("the last card learnt") << Command([](FormFixture&, forms::TForm1& f) {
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
    f.ActStart.Execute();
    QVERIFY(f.Running);
    f.Timer2->fire();
    QVERIFY(!f.Lb0->caption().isEmpty());
    QVERIFY(!hint->isVisible());
    emptyTheList(fx, f);
    QCOMPARE(f.StringGrid3->rowCount(), 1);
    QVERIFY(!f.Lb0->caption().isEmpty());
    QVERIFY(!f.Lb1->caption().isEmpty());
    QVERIFY(!hint->isVisible());
    f.Timer1->fire();
    QVERIFY(f.Stopped);
    QVERIFY(f.Lb0->caption().isEmpty());
    QVERIFY(hint->isVisible());
    QCOMPARE(fx.errors, QStringList());
}

QTEST_MAIN(UndoTest)
#include "undo_test.moc"
