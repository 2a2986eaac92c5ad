// Undo and redo across the drill's own changes, through the window: the drill retires cards and
// removes blank ones between a command, its undo and its redo, and each time the step acts on
// the very card it acted on first, at its place among the cards still there.
#include "undo_fixture.h"

#include <QtTest>

using namespace lexorin;
using lexorin::test::Command;
using lexorin::test::edit;
using lexorin::test::FormFixture;
using lexorin::test::rowsOf;

namespace {

const QString kHeader = QStringLiteral("№|Вопрос|Ответ|");
const QString kEdited = QStringLiteral("правка");

// To-learn card k as loaded: "k|qk|ak|".
QString card(int k) {
    return QStringLiteral("%1|q%1|a%1|").arg(k);
}

// To-learn card k with its answer edited in place.
QString editedCard(int k) {
    return QStringLiteral("%1|q%1|%2|").arg(k).arg(kEdited);
}

// The learnt list: its two cards "lK"/"mK", then the to-learn cards retired, in turn, each
// numbered with its row there.
QStringList learntWith(const QList<int>& retired, const QString& secondQuestion = "l2") {
    QStringList rows{kHeader, "1|l1|m1|", "2|" + secondQuestion + "|m2|"};
    for (const int k : retired)
        rows << QStringLiteral("%1|q%2|a%2|").arg(rows.size()).arg(k);
    return rows;
}

// Six cards "qK"/"aK" to learn, two learnt, the drill drawing from the whole list and retiring
// each card at its first showing.
forms::TForm1& startSix(FormFixture& fx) {
    fx.writeFile("learnt", "l1\r\nm1\r\nl2\r\nm2\r\n");
    forms::TForm1& f = fx.startWithCards(6);
    f.Edit3->setText(QStringLiteral("100"));
    f.Edit4->setText(QStringLiteral("0"));
    f.CheckBox2->setChecked(true);
    return f;
}

// The drill started, drawing the rows given (1-based, in the list as it is at each draw) in
// turn, each draw a start of the running drill; then stopped fully. A blank card drawn is
// removed and the same draw goes on with the next row given. The drill never draws the row it
// drew just before: no row given repeats the one before it.
void drillDraws(FormFixture& fx, forms::TForm1& f, const QList<int>& rows) {
    if (rows.isEmpty())
        return;
    for (const int row : rows)
        fx.random.values.push_back(row - 1);
    while (!fx.random.values.empty())
        f.ActStart.Execute();
    f.ActStopFull.Execute();
}

// A card made blank (no question, no answer) before the user's step: the drill removes it.
void blank(forms::TForm1& f, int row) {
    f.StringGrid3->setCell(1, row, QString());
    f.StringGrid3->setCell(2, row, QString());
}

void deleteRow(forms::TForm1& f, int row) {
    f.StringGrid3->setRow(row);
    f.Mn3Del->trigger();
}

} // namespace

Q_DECLARE_METATYPE(Command)

class UndoDrillTest : public QObject {
    Q_OBJECT
private slots:
    void stepUndoneAndRedone_afterTheDrill_actsOnItsOwnCard_data();
    void stepUndoneAndRedone_afterTheDrill_actsOnItsOwnCard();
    void learntStepBeforeAMoveBack_learntAgain_changesNoOtherCard_data();
    void learntStepBeforeAMoveBack_learntAgain_changesNoOtherCard();
};

void UndoDrillTest::stepUndoneAndRedone_afterTheDrill_actsOnItsOwnCard_data() {
    QTest::addColumn<Command>("command");
    QTest::addColumn<QList<int>>("drawsBefore");    // drawn between the command and its undo
    QTest::addColumn<QStringList>("toLearnUndone"); // the to-learn cards after the undo
    QTest::addColumn<QStringList>("learntUndone");
    QTest::addColumn<QList<int>>("drawsBetween"); // drawn between the undo and the redo
    QTest::addColumn<QStringList>("toLearnRedone");
    QTest::addColumn<QStringList>("learntRedone");

    QTest::newRow("delete row 3, the card moved into row 3 retired: back at row 3")
        << Command([](FormFixture&, forms::TForm1& f) { deleteRow(f, 3); }) << QList<int>{3}
        << QStringList{card(1), card(2), card(3), card(5), card(6)} << learntWith({4})
        << QList<int>{1} << QStringList{card(2), card(5), card(6)} << learntWith({4, 1});
    QTest::newRow("delete row 3, a blank card moved into row 3 removed: back at row 3")
        << Command([](FormFixture&, forms::TForm1& f) {
               blank(f, 4);
               deleteRow(f, 3);
           })
        << QList<int>{3, 4} << QStringList{card(1), card(2), card(3), card(5)} << learntWith({6})
        << QList<int>{} << QStringList{card(1), card(2), card(5)} << learntWith({6});
    QTest::newRow("delete row 3, cards retired before, at and after its place")
        << Command([](FormFixture&, forms::TForm1& f) { deleteRow(f, 3); }) << QList<int>{1, 2, 3}
        << QStringList{card(2), card(3), card(5)} << learntWith({1, 4, 6}) << QList<int>{}
        << QStringList{card(2), card(5)} << learntWith({1, 4, 6});
    QTest::newRow("edit row 3, card 1 retired: the redo writes the same card, now row 2")
        << Command([](FormFixture&, forms::TForm1& f) { edit(*f.StringGrid3, 2, 3, kEdited); })
        << QList<int>{1} << QStringList{card(2), card(3), card(4), card(5), card(6)}
        << learntWith({1}) << QList<int>{}
        << QStringList{card(2), editedCard(3), card(4), card(5), card(6)} << learntWith({1});
    QTest::newRow("edit row 4, retirements before the undo and between it and the redo")
        << Command([](FormFixture&, forms::TForm1& f) { edit(*f.StringGrid3, 2, 4, kEdited); })
        << QList<int>{1, 5} << QStringList{card(2), card(3), card(4), card(5)} << learntWith({1, 6})
        << QList<int>{1} << QStringList{card(3), editedCard(4), card(5)} << learntWith({1, 6, 2});
    QTest::newRow("edit row 3, cards retired before and after it, before and after the undo")
        << Command([](FormFixture&, forms::TForm1& f) { edit(*f.StringGrid3, 2, 3, kEdited); })
        << QList<int>{5, 1, 3} << QStringList{card(2), card(3), card(6)} << learntWith({5, 1, 4})
        << QList<int>{1} << QStringList{editedCard(3), card(6)} << learntWith({5, 1, 4, 2});
    QTest::newRow("edit row 3, a blank card before it removed instead of retired")
        << Command([](FormFixture&, forms::TForm1& f) {
               blank(f, 1);
               edit(*f.StringGrid3, 2, 3, kEdited);
           })
        << QList<int>{1, 5} << QStringList{card(2), card(3), card(4), card(5)} << learntWith({6})
        << QList<int>{} << QStringList{card(2), editedCard(3), card(4), card(5)} << learntWith({6});
    QTest::newRow("typed card at the end, cards retired before the undo and before the redo")
        << Command([](FormFixture&, forms::TForm1& f) {
               f.RadioButton5->setChecked(true);
               f.Mm1->setPlainText(QStringLiteral("новый"));
               f.Mm2->setPlainText(QStringLiteral("new"));
               f.ActAddLine.Execute();
           })
        << QList<int>{2} << QStringList{card(1), card(3), card(4), card(5), card(6)}
        << learntWith({2}) << QList<int>{5}
        << QStringList{card(1), card(3), card(4), card(5), QStringLiteral("7|новый|new|")}
        << learntWith({2, 6});
    QTest::newRow("learnt cell edited, cards retired after it to the learnt list")
        << Command([](FormFixture&, forms::TForm1& f) { edit(*f.StringGrid4, 1, 2, kEdited); })
        << QList<int>{2} << QStringList{card(1), card(3), card(4), card(5), card(6)}
        << learntWith({2}) << QList<int>{1} << QStringList{card(3), card(4), card(5), card(6)}
        << learntWith({2, 1}, kEdited);
}

void UndoDrillTest::stepUndoneAndRedone_afterTheDrill_actsOnItsOwnCard() {
    QFETCH(Command, command);
    QFETCH(QList<int>, drawsBefore);
    QFETCH(QStringList, toLearnUndone);
    QFETCH(QStringList, learntUndone);
    QFETCH(QList<int>, drawsBetween);
    QFETCH(QStringList, toLearnRedone);
    QFETCH(QStringList, learntRedone);
    FormFixture fx;
    forms::TForm1& f = startSix(fx);
    command(fx, f);
    drillDraws(fx, f, drawsBefore);
    f.MnUndoClick();
    QCOMPARE(rowsOf(*f.StringGrid3), QStringList{kHeader} + toLearnUndone);
    QCOMPARE(rowsOf(*f.StringGrid4), learntUndone);
    QCOMPARE(f.Lbl44->caption(), QString::number(toLearnUndone.size()));
    drillDraws(fx, f, drawsBetween);
    f.MnRedoClick();
    QCOMPARE(rowsOf(*f.StringGrid3), QStringList{kHeader} + toLearnRedone);
    QCOMPARE(rowsOf(*f.StringGrid4), learntRedone);
    QCOMPARE(f.Lbl44->caption(), QString::number(toLearnRedone.size()));
    QCOMPARE(fx.errors, QStringList());
}

// A step on a learnt card, then a move back whose cards the drill learns again, in another order:
// the learnt rows are no longer where the step left them. Undoing as far as it goes changes no
// learnt card but by taking back the move back itself: the step on the learnt card has nothing it
// can still act on and leaves the history instead of changing the card now at its row.
void UndoDrillTest::learntStepBeforeAMoveBack_learntAgain_changesNoOtherCard_data() {
    QTest::addColumn<Command>("command");
    QTest::addColumn<QList<int>>("draws"); // drawn after the move back (the moved cards: 7, 8)
    QTest::addColumn<QStringList>("learntAfter");

    const Command editFirst = [](FormFixture&, forms::TForm1& f) {
        edit(*f.StringGrid4, 1, 1, kEdited);
    };
    const Command middleButtonOnCard3 = [](FormFixture&, forms::TForm1& f) {
        f.CurRow = 3;
        f.Pn1MouseDown(Qt::MiddleButton);
    };
    // Both moved cards learnt again, the second first: the move back leaves the history.
    QTest::newRow("learnt cell edited, both moved cards learnt again")
        << editFirst << QList<int>{8, 7}
        << QStringList{kHeader, "1|l2|m2|", "2|" + kEdited + "|m1|"};
    // One of them learnt again: the move back is undone, the other comes back before it.
    QTest::newRow("learnt cell edited, one moved card learnt again")
        << editFirst << QList<int>{7} << QStringList{kHeader, "2|l2|m2|", "1|" + kEdited + "|m1|"};
    QTest::newRow("card retired by hand, all moved cards learnt again")
        << middleButtonOnCard3 << QList<int>{8, 7, 6}
        << QStringList{kHeader, "1|q3|a3|", "2|l2|m2|", "3|l1|m1|"};
}

void UndoDrillTest::learntStepBeforeAMoveBack_learntAgain_changesNoOtherCard() {
    QFETCH(Command, command);
    QFETCH(QList<int>, draws);
    QFETCH(QStringList, learntAfter);
    FormFixture fx;
    forms::TForm1& f = startSix(fx);
    command(fx, f);
    f.Mn3MoveClick();
    drillDraws(fx, f, draws);
    const QStringList toLearn = rowsOf(*f.StringGrid3);
    while (f.MnUndo->isEnabled())
        f.MnUndoClick();
    QCOMPARE(rowsOf(*f.StringGrid4), learntAfter);
    QCOMPARE(rowsOf(*f.StringGrid3).mid(0, 6), toLearn.mid(0, 6));
    QCOMPARE(fx.errors, QStringList());
}

QTEST_MAIN(UndoDrillTest)
#include "undo_drill_test.moc"
