// The list editing commands through the window: delete, clear, shuffle and moving the learnt
// cards back.
#include "form_fixture.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QMenuBar>
#include <QtTest>

#include <stdexcept>

using namespace lexorin;
using lexorin::test::FormFixture;
using lexorin::test::rowsOf;

namespace {

// Gives the shape of the application's override cursor, or the plain arrow when none is set, so a
// test can see whether a command was running under the hourglass at a given moment.
Qt::CursorShape screenCursor() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::ArrowCursor;
}

} // namespace

// QtTest runs each private slot as a separate case on a fresh fixture; a slot with a _data partner
// runs once per row of that table.
class ListEditingTest : public QObject {
    Q_OBJECT
private slots:
    void delete_currentRow_keepsNumbersAndRecounts_data();
    void delete_currentRow_keepsNumbersAndRecounts();
    void clear_toLearnFromTheDrillPageWhileRunning_stopsFullyAndEmptiesTheDisplay();
    void clear_learnt_leavesTheDrillAndCounts();
    void shuffle_threeCards_25ScriptedSwapsUnderTheHourglass();
    void shuffle_failingPartWay_reportsAndRestoresTheCursor();
    void moveBack_threeOntoTwo_appendsAndShowsTheToLearnPageDirectly();
    void moveBack_emptyLearnt_stillShowsTheToLearnPageAtItsLastRow();
};

// The delete command from the File menu, by the Delete key in the grid, and from the pop-up
// menu after a right click on the card (which makes it current first).
void ListEditingTest::delete_currentRow_keepsNumbersAndRecounts_data() {
    // The columns are how the delete is issued, which row is current, the expected number column
    // afterwards and the expected caption of Lbl44. For example, deleting card 2 of four leaves
    // the numbers 1, 3, 4 and a count of 3.
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QString>("left");
    QTest::newRow("card 2 of four") << "menu" << 2 << QStringList{"№", "1", "3", "4"} << "3";
    QTest::newRow("last card") << "menu" << 4 << QStringList{"№", "1", "2", "3"} << "3";
    QTest::newRow("header row: nothing")
        << "menu" << 0 << QStringList{"№", "1", "2", "3", "4"} << "4";
    QTest::newRow("Delete key, card 2 of four")
        << "key" << 2 << QStringList{"№", "1", "3", "4"} << "3";
    // Here the caption stays "stale", so this path recounts nothing, while the header row through
    // the menu still shows the recount of 4.
    QTest::newRow("Delete key, header row: nothing")
        << "key" << 0 << QStringList{"№", "1", "2", "3", "4"} << "stale";
    QTest::newRow("right click on card 3 while card 1 is current")
        << "right click" << 3 << QStringList{"№", "1", "2", "4"} << "3";
}

void ListEditingTest::delete_currentRow_keepsNumbersAndRecounts() {
    QFETCH(QString, how);
    QFETCH(int, current);
    QFETCH(QStringList, numbers);
    QFETCH(QString, left);
    FormFixture fx;
    forms::TForm1& f = fx.startWithCards(4);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.PageControl1->setCurrentWidget(f.TabSheet3);
    // A caption that no real count gives, so each row can tell whether the command recounted the
    // cards.
    f.Lbl44->setCaption(QStringLiteral("stale"));
    if (how == "menu") {
        f.StringGrid3->setRow(current);
        f.Mn3Del->trigger();
    } else if (how == "key") {
        f.StringGrid3->setRow(current);
        f.StringGrid3->setFocus();
        QTest::keyClick(f.StringGrid3, Qt::Key_Delete);
        QCOMPARE(fx.beeps, 0);
    } else {
        // Row 1 is made current so that the right click itself must move the current row to the
        // clicked card before the pop-up deletes it.
        f.StringGrid3->setRow(1);
        // The centre of the clicked card's question cell, in viewport coordinates; it is mapped to
        // the window because the click goes to the window handle.
        const QPoint inGrid =
            f.StringGrid3->visualRect(f.StringGrid3->model()->index(current, 1)).center();
        QTest::mouseClick(f.windowHandle(), Qt::RightButton, {},
                          f.StringGrid3->viewport()->mapTo(&f, inGrid));
        QCOMPARE(f.StringGrid3->row(), current);
        QVERIFY(f.pu3del->isEnabled());
        f.pu3del->trigger();
        // The pop-up opened by the click is hidden because its action was triggered directly.
        f.PopupMenu3->hide();
    }
    QStringList after;
    for (int r = 0; r < f.StringGrid3->rowCount(); ++r)
        after << f.StringGrid3->cell(0, r);
    QCOMPARE(after, numbers);
    QCOMPARE(f.Lbl44->caption(), left);
    QCOMPARE(fx.beeps, 0);
    // The next card added is numbered with its row index.
    f.Mm1->setText(QStringLiteral("q"));
    f.Mm2->setText(QStringLiteral("a"));
    f.ActAddLine.Execute();
    // Numbering follows the row index, not the highest number: after card 2 of four is deleted,
    // the new card sits in row 4 and is numbered 4, next to the kept card 4.
    QCOMPARE(f.StringGrid3->cell(0, f.StringGrid3->rowCount() - 1),
             QString::number(f.StringGrid3->rowCount() - 1));
}

void ListEditingTest::clear_toLearnFromTheDrillPageWhileRunning_stopsFullyAndEmptiesTheDisplay() {
    FormFixture fx;
    forms::TForm1& f = fx.startWithCards(3);
    f.ActStart.Execute();
    // One tick of Timer2 puts a card on display, so the clear has something to empty.
    f.Timer2->fire();
    const int curRow = f.CurRow;
    QVERIFY(!f.Lb0->caption().isEmpty());
    f.Mn1Clear->trigger();
    QCOMPARE(f.StringGrid3->rowCount(), 1);
    QCOMPARE(f.StringGrid3->cell(1, 0), QStringLiteral("Вопрос"));
    QVERIFY(f.Stopped);
    QVERIFY(!f.Running);
    QVERIFY(f.MnStart->isEnabled());
    QVERIFY(!f.MnStop->isEnabled());
    QVERIFY(f.Lb0->caption().isEmpty());
    QVERIFY(f.Lb1->caption().isEmpty());
    QCOMPARE(f.Lbl44->caption(), QStringLiteral("0"));
    // The clear leaves CurRow as it was.
    QCOMPARE(f.CurRow, curRow);
    // A card added afterwards starts with empty cells, counter included.
    f.Mm1->setText(QStringLiteral("q"));
    f.Mm2->setText(QStringLiteral("a"));
    f.ActAddLine.Execute();
    QCOMPARE(rowsOf(*f.StringGrid3).mid(1), QStringList{"1|q|a|"});
}

// Clearing the learnt list only empties its grid: the drill keeps running and both counters keep
// their captions.
void ListEditingTest::clear_learnt_leavesTheDrillAndCounts() {
    FormFixture fx;
    fx.writeCards("learnt", 3);
    forms::TForm1& f = fx.startWithCards(2);
    f.ActStart.Execute();
    const QString left = f.Lbl44->caption();
    const QString learnt = f.Lbl33->caption();
    f.pu4clear->trigger();
    QCOMPARE(rowsOf(*f.StringGrid4), QStringList{"№|Вопрос|Ответ|"});
    QVERIFY(f.Running);
    QVERIFY(!f.Stopped);
    QVERIFY(!f.Lb0->caption().isEmpty());
    QCOMPARE(f.Lbl44->caption(), left);
    QCOMPARE(f.Lbl33->caption(), learnt);
}

void ListEditingTest::shuffle_threeCards_25ScriptedSwapsUnderTheHourglass() {
    FormFixture fx;
    forms::TForm1& f = fx.startWithCards(3);
    f.StringGrid3->setCell(3, 1, QStringLiteral("5"));
    f.StringGrid3->setCell(3, 2, QStringLiteral("2"));
    f.StringGrid3->setCell(3, 3, QStringLiteral("0"));
    f.StringGrid3->setRow(2);
    f.StringGrid3->setCol(0);
    // Rows 1 and 3, then 3 and 2; every later draw gives row 1 twice.
    fx.random.values = {0, 2, 2, 1};
    QList<Qt::CursorShape> atDraws;
    fx.random.onDraw = [&] { atDraws << screenCursor(); };
    f.Mn3Mix->trigger();
    // 25 swaps of two draws each give 50 draws, and each of them happens while the hourglass is
    // set.
    QCOMPARE(fx.random.asked, 50);
    QCOMPARE(atDraws, QList<Qt::CursorShape>(50, Qt::WaitCursor));
    QVERIFY(!QGuiApplication::overrideCursor());
    // Only question and answer move: the number column and the fourth column (5, 2, 0) stay with
    // their rows. Swapping rows 1 and 3 gives q3, q2, q1, then swapping 3 and 2 gives q3, q1, q2.
    QCOMPARE(rowsOf(*f.StringGrid3).mid(1), (QStringList{"1|q3|a3|5", "2|q1|a1|2", "3|q2|a2|0"}));
    // The current cell is back at row 2, column 0 after the shuffle.
    QCOMPARE(f.StringGrid3->row(), 2);
    QCOMPARE(f.StringGrid3->col(), 0);
}

void ListEditingTest::shuffle_failingPartWay_reportsAndRestoresTheCursor() {
    FormFixture fx;
    forms::TForm1& f = fx.startWithCards(3);
    fx.random.onDraw = [&] {
        // The fifth draw falls in the third swap; its message must reach the error sink as it
        // stands.
        if (fx.random.asked == 5)
            throw std::runtime_error("out of memory");
    };
    f.mn1mix->trigger();
    QCOMPARE(fx.errors, QStringList{QStringLiteral("out of memory")});
    QVERIFY(!QGuiApplication::overrideCursor());
    // Both the grid and its model still hold the header and three cards after the failed shuffle.
    QCOMPARE(f.StringGrid3->rowCount(), 4);
    QCOMPARE(f.StringGrid3->model()->rowCount(), 4);
}

// Two to-learn cards plus three learnt ones give five; the learnt ones are appended as rows 3 to 5
// and numbered by their row index.
void ListEditingTest::moveBack_threeOntoTwo_appendsAndShowsTheToLearnPageDirectly() {
    FormFixture fx;
    fx.writeCards("learnt", 3);
    forms::TForm1& f = fx.startWithCards(2);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.PageControl1->setCurrentWidget(f.TabSheet4);
    QCOMPARE(f.Lbl44->caption(), QStringLiteral("2"));
    // The learnt list, shown, empties under the hourglass; the to-learn grid, not shown while
    // the cards move, takes its new rows when its page is shown.
    QList<Qt::CursorShape> cursors;
    connect(f.StringGrid4->model(), &QAbstractItemModel::modelAboutToBeReset, &f,
            [&] { cursors << screenCursor(); });
    // The focus is elsewhere before the command, so that the command must give it.
    f.StringGrid4->setFocus();
    QTRY_VERIFY(f.StringGrid4->hasFocus());
    f.Mn4move->trigger();
    QCOMPARE(rowsOf(*f.StringGrid3).mid(1),
             (QStringList{"1|q1|a1|", "2|q2|a2|", "3|q1|a1|", "4|q2|a2|", "5|q3|a3|"}));
    // The vertical header counts all six rows, so the view has taken the new rows.
    QCOMPARE(f.StringGrid3->verticalHeader()->count(), 6);
    QCOMPARE(rowsOf(*f.StringGrid4), QStringList{"№|Вопрос|Ответ|"});
    // The learnt model is reset exactly once, and under the hourglass.
    QCOMPARE(cursors, QList<Qt::CursorShape>{Qt::WaitCursor});
    QCOMPARE(f.PageControl1->currentWidget(), f.TabSheet3);
    // The last appended card is made current, and the to-learn page's own menu leads the menu bar.
    QCOMPARE(f.StringGrid3->row(), 5);
    QVERIFY(f.PageControl1->hasFocus());
    QCOMPARE(f.menuBar()->actions().value(0), f.N10->menuAction());
    // Shown directly, without the page change: nothing counted the cards again.
    QCOMPARE(f.Lbl44->caption(), QStringLiteral("2"));
}

// Even with nothing to move, the command switches to the to-learn page and makes its last row (4
// of four cards) current instead of row 1.
void ListEditingTest::moveBack_emptyLearnt_stillShowsTheToLearnPageAtItsLastRow() {
    FormFixture fx;
    forms::TForm1& f = fx.startWithCards(4);
    f.PageControl1->setCurrentWidget(f.TabSheet4);
    f.StringGrid3->setRow(1);
    f.pu4move->trigger();
    QCOMPARE(f.StringGrid3->rowCount(), 5);
    QCOMPARE(f.PageControl1->currentWidget(), f.TabSheet3);
    QCOMPARE(f.StringGrid3->row(), 4);
}

// Generates main, which creates the application object and runs every slot of the class.
QTEST_MAIN(ListEditingTest)
#include "list_editing_test.moc"
