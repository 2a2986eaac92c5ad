// Typing cards on the to-learn page: Enter in the two memos, and where a typed card goes.
#include "form_fixture.h"

#include <QApplication>
#include <QtTest>

using namespace lexorin;
using lexorin::test::FormFixture;
using lexorin::test::rowsOf;

namespace {

// The window shown on the to-learn page, active, so that the focus can be seen to move.
forms::TForm1& showToLearnPage(FormFixture& fx, int cards) {
    // The fixture's cards fill the to-learn grid under its header row, so a count of 2 leaves
    // three grid rows; the window is shown and activated here, while each caller waits itself for
    // it to be active or exposed.
    forms::TForm1& f = fx.startWithCards(cards);
    f.show();
    f.activateWindow();
    f.PageControl1->setCurrentWidget(f.TabSheet3);
    return f;
}

// Any other widget, or no focus at all (a null focus widget), reads as "elsewhere", so a focus
// that leaves both memos still fails the comparison.
QString focusName(const forms::TForm1& f) {
    const QWidget* w = QApplication::focusWidget();
    return w == f.Mm1 ? "Mm1" : w == f.Mm2 ? "Mm2" : "elsewhere";
}

// The current cell as "row,column".
QString currentCell(const vcl::StringGrid& grid) {
    // Row 0 is the header and column 0 the number column, so "1,0" is the number cell of the first
    // card.
    return QStringLiteral("%1,%2").arg(grid.row()).arg(grid.col());
}

} // namespace

// Each test builds its own fixture and window, so no state carries from one slot or data row to
// the next.
class CardEntryTest : public QObject {
    Q_OBJECT
private slots:
    void enter_inAMemo_addsOrMovesTheFocus_data();
    void enter_inAMemo_addsOrMovesTheFocus();
    void typing_questionEnterAnswerEnter_addsAndReturnsToTheQuestion();
    void add_atTopOrEnd_numbersAndCountersStayWithTheirRows_data();
    void add_atTopOrEnd_numbersAndCountersStayWithTheirRows();
    void add_atTopOfAScrolledList_showsTheTop();
    void add_pastedLineBreaks_storedOnOneLine_data();
    void add_pastedLineBreaks_storedOnOneLine();
};

// Per the rows, both memos filled adds a card and empties both; otherwise the focus may move to
// the other memo, and that memo's blank text is emptied when it moves there (" \r\n " becomes ""),
// while a memo the focus stays in keeps its blank text.
void CardEntryTest::enter_inAMemo_addsOrMovesTheFocus_data() {
    QTest::addColumn<int>("memo"); // where Enter is pressed
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("added");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("questionAfter");
    QTest::addColumn<QString>("answerAfter");
    QTest::newRow("question memo, answer blank") << 1 << "вопрос"
                                                 << " \r\n " << false << "Mm2"
                                                 << "вопрос"
                                                 << "";
    QTest::newRow("question memo, both filled") << 1 << "вопрос"
                                                << "ответ" << true << "Mm2"
                                                << ""
                                                << "";
    QTest::newRow("question memo, question blank") << 1 << " \t"
                                                   << "ответ" << false << "Mm1"
                                                   << " \t"
                                                   << "ответ";
    QTest::newRow("question memo, both blank") << 1 << " "
                                               << "\r\n"
                                               << false << "Mm2"
                                               << " "
                                               << "";
    QTest::newRow("answer memo, question blank") << 2 << "\r\n\r\n"
                                                 << "ответ" << false << "Mm1"
                                                 << ""
                                                 << "ответ";
    QTest::newRow("answer memo, both filled") << 2 << "вопрос"
                                              << "ответ" << true << "Mm1"
                                              << ""
                                              << "";
    QTest::newRow("answer memo, answer blank") << 2 << "вопрос"
                                               << "  " << false << "Mm2"
                                               << "вопрос"
                                               << "  ";
}

void CardEntryTest::enter_inAMemo_addsOrMovesTheFocus() {
    QFETCH(int, memo);
    QFETCH(QString, question);
    QFETCH(QString, answer);
    QFETCH(bool, added);
    QFETCH(QString, focus);
    QFETCH(QString, questionAfter);
    QFETCH(QString, answerAfter);
    FormFixture fx;
    forms::TForm1& f = showToLearnPage(fx, 2);
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.Mm1->setText(question);
    f.Mm2->setText(answer);
    vcl::Memo* pressedIn = memo == 1 ? f.Mm1 : f.Mm2;
    pressedIn->setFocus();
    QTest::keyClick(pressedIn, Qt::Key_Return);
    // Two cards and the header make three rows; an added card makes four.
    QCOMPARE(f.StringGrid3->rowCount(), added ? 4 : 3);
    QCOMPARE(focusName(f), focus);
    // The Enter key itself never reaches a memo.
    QCOMPARE(f.Mm1->text(), questionAfter);
    QCOMPARE(f.Mm2->text(), answerAfter);
    if (added)
        QCOMPARE(rowsOf(*f.StringGrid3).last(), QStringLiteral("3|вопрос|ответ|"));
}

// Typing starts on an empty list, so the only row before the card is the header.
void CardEntryTest::typing_questionEnterAnswerEnter_addsAndReturnsToTheQuestion() {
    FormFixture fx;
    forms::TForm1& f = showToLearnPage(fx, 0);
    QVERIFY(QTest::qWaitForWindowActive(&f));
    // Each empty memo says what goes in it; the saying is no text of the memo.
    QCOMPARE(f.Mm1->placeholderText(), QStringLiteral("Вопрос"));
    QCOMPARE(f.Mm2->placeholderText(), QStringLiteral("Ответ"));
    QCOMPARE(f.Mm1->text(), QString());
    f.Mm1->setFocus();
    // Keys go to whichever widget holds the focus, so "house" lands in the answer memo only if the
    // first Enter moved the focus there.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("dom"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("house"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(rowsOf(*f.StringGrid3), (QStringList{"№|Вопрос|Ответ|", "1|dom|house|"}));
    QCOMPARE(focusName(f), QStringLiteral("Mm1"));
    QCOMPARE(f.Mm1->text(), QString());
    QCOMPARE(f.Mm2->text(), QString());
}

void CardEntryTest::add_atTopOrEnd_numbersAndCountersStayWithTheirRows_data() {
    // Counters go into column 3 of rows 1 onward, one per card, in card order.
    QTest::addColumn<QStringList>("counters"); // one per card before
    QTest::addColumn<QString>("option");       // "top", "end" or "none"
    QTest::addColumn<QStringList>("cards");    // the rows after, header left out
    QTest::addColumn<QString>("current");
    // Counters stay with the row positions, not with the cards: after a card goes on top, row 1
    // (the new card) keeps 5 and the last row, q3 now numbered 4, has none.
    QTest::newRow("top of three counted 5, 2, 0")
        << QStringList{"5", "2", "0"} << "top"
        << QStringList{"1|new|ans|5", "2|q1|a1|2", "3|q2|a2|0", "4|q3|a3|"} << "1,0";
    // With no cards, adding on top leaves the cursor on the header cell set before the add.
    QTest::newRow("top of an empty list leaves the current cell")
        << QStringList{} << "top" << QStringList{"1|new|ans|"} << "0,1";
    // The new row 3 gets an empty counter and the cursor moves to its number cell.
    QTest::newRow("end of two") << QStringList{"5", ""} << "end"
                                << QStringList{"1|q1|a1|5", "2|q2|a2|", "3|new|ans|"} << "3,0";
    QTest::newRow("end of an empty list")
        << QStringList{} << "end" << QStringList{"1|new|ans|"} << "1,0";
    QTest::newRow("neither option selected: end")
        << QStringList{"1"} << "none" << QStringList{"1|q1|a1|1", "2|new|ans|"} << "2,0";
}

void CardEntryTest::add_atTopOrEnd_numbersAndCountersStayWithTheirRows() {
    QFETCH(QStringList, counters);
    QFETCH(QString, option);
    QFETCH(QStringList, cards);
    QFETCH(QString, current);
    FormFixture fx;
    forms::TForm1& f = fx.startWithCards(counters.size());
    for (int i = 0; i < counters.size(); ++i)
        f.StringGrid3->setCell(3, i + 1, counters[i]);
    // The cursor starts on the header row, column 1, so any move the add makes shows in the
    // current cell.
    f.StringGrid3->setRow(0);
    f.StringGrid3->setCol(1);
    // A damaged settings record can leave neither option selected.
    f.RadioButton4->setAutoExclusive(false);
    f.RadioButton5->setAutoExclusive(false);
    // With auto-exclusivity off, both can be unchecked for the "none" row; the add then goes to
    // the end.
    f.RadioButton4->setChecked(option == "top");
    f.RadioButton5->setChecked(option == "end");
    f.Mm1->setText(QStringLiteral("new"));
    f.Mm2->setText(QStringLiteral("ans"));
    f.ActAddLine.Execute();
    QCOMPARE(rowsOf(*f.StringGrid3).mid(1), cards);
    QCOMPARE(currentCell(*f.StringGrid3), current);
    // An added card empties both memos whatever the option.
    QCOMPARE(f.Mm1->text(), QString());
    QCOMPARE(f.Mm2->text(), QString());
}

void CardEntryTest::add_atTopOfAScrolledList_showsTheTop() {
    FormFixture fx;
    // A hundred cards are more than the grid shows at once, so moving to the last row scrolls it
    // down, as the check on topRow asserts.
    forms::TForm1& f = showToLearnPage(fx, 100);
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.StringGrid3->setRow(100);
    f.StringGrid3->setCol(2);
    QVERIFY(f.StringGrid3->topRow() > 0);
    f.RadioButton4->setChecked(true);
    f.Mm1->setText(QStringLiteral("new"));
    f.Mm2->setText(QStringLiteral("ans"));
    f.ActAddLine.Execute();
    // Adding on top scrolls back to the first row and puts the cursor on the new card's number
    // cell.
    QCOMPARE(f.StringGrid3->topRow(), 0);
    QCOMPARE(currentCell(*f.StringGrid3), QStringLiteral("1,0"));
    QCOMPARE(f.StringGrid3->cell(1, 1), QStringLiteral("new"));
    // Cells are addressed column first: the old last card, q100, moves down from row 100 to row
    // 101.
    QCOMPARE(f.StringGrid3->cell(1, 101), QStringLiteral("q100"));
}

void CardEntryTest::add_pastedLineBreaks_storedOnOneLine_data() {
    // Per the rows, a line break (CR LF or LF alone) is stored as two spaces, a tab as one, and
    // breaks or tabs at either end are dropped.
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("stored");
    QTest::newRow("two lines") << "a\r\nb"
                               << "a  b";
    QTest::newRow("two lines, lf only") << "a\nb"
                                        << "a  b";
    QTest::newRow("leading tab, trailing line break") << "\tвопрос\r\n"
                                                      << "вопрос";
    QTest::newRow("tab inside") << "a\tb"
                                << "a b";
}

void CardEntryTest::add_pastedLineBreaks_storedOnOneLine() {
    QFETCH(QString, pasted);
    QFETCH(QString, stored);
    FormFixture fx;
    forms::TForm1& f = fx.start();
    // The text is inserted at the cursor as a paste would put it, line breaks included, rather
    // than set whole.
    f.Mm1->insertPlainText(pasted);
    f.Mm2->insertPlainText(pasted);
    f.ActAddLine.Execute();
    // Both memos got the same text, so one stored value checks both the question and the answer
    // column of the single row.
    QCOMPARE(rowsOf(*f.StringGrid3).mid(1), QStringList{"1|" + stored + "|" + stored + "|"});
}

// Qt Test runs each private slot in turn, once per row of its data function.
QTEST_MAIN(CardEntryTest)
#include "card_entry_test.moc"
