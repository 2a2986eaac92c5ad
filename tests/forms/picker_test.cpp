// The card picker: the rotation window, the repeat counter, blank cards and retirement.
#include "form_fixture.h"

#include <QtTest>

using namespace lexorin;
using lexorin::test::FormFixture;

using Cards = std::vector<std::pair<QString, QString>>;

// Drives forms::PickCard and forms::MarkLearnt on a form the fixture builds. StringGrid3 holds the
// cards to learn from row 1 on, with the question in column 1, the answer in column 2 and the
// repeat counter in column 3. StringGrid4 holds the learnt cards, and fx.random feeds the draws
// from a script.
class PickerTest : public QObject {
    Q_OBJECT
private slots:
    void pick_scriptedDraws_staysInRotationWindowAndNeverRepeats_data();
    void pick_scriptedDraws_staysInRotationWindowAndNeverRepeats();
    void pick_counter_countsOnlyAutomaticShowings_data();
    void pick_counter_countsOnlyAutomaticShowings();
    void pick_middleCard_removedOnlyWhenBothSidesBlank_data();
    void pick_middleCard_removedOnlyWhenBothSidesBlank();
    void pick_onlyBlankOrNoCards_endsWithEmptyTexts_data();
    void pick_onlyBlankOrNoCards_endsWithEmptyTexts();
    void pick_counterReachesLimit_retiresAndKeepsTextsForShowing();
    void pick_limitLoweredInManualMode_retiresAtNextDraw();
    void markLearnt_appendsRowNumberedByItsIndexWithoutCounter();
    void markLearnt_noCardAtCurRow_changesNothing_data();
    void markLearnt_noCardAtCurRow_changesNothing();
};

// Each row gives the card count, the rotation (UpDown3), the scripted random values and the rows
// expected from successive draws. All expected rows fit row = value mod window + 1, where the
// window is the smaller of the rotation and the card count.
void PickerTest::pick_scriptedDraws_staysInRotationWindowAndNeverRepeats_data() {
    QTest::addColumn<int>("cards");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<QList<int>>("script");
    QTest::addColumn<QList<int>>("rows");
    // With one card nothing is redrawn, so each of the three values makes its own draw of row 1.
    QTest::newRow("one card, every draw") << 1 << 8 << QList<int>{0, 5, 3} << QList<int>{1, 1, 1};
    // A draw of the row shown last is drawn again.
    QTest::newRow("two cards alternate")
        << 2 << 8 << QList<int>{0, 0, 1, 1, 0, 0, 1} << QList<int>{1, 2, 1, 2};
    // The redraw repeats the row shown last again, and is drawn once more.
    QTest::newRow("two cards, the same row drawn three times")
        << 2 << 8 << QList<int>{0, 0, 0, 1} << QList<int>{1, 2};
    // The window is 5, so 3, 8 and 13 all land on row 4 (8 mod 5 = 3). The second draw therefore
    // redraws four times before 2 gives row 3, using all six values.
    QTest::newRow("five cards, the last row drawn four times")
        << 5 << 8 << QList<int>{3, 3, 8, 13, 3, 2} << QList<int>{4, 3};
    // A window of one always gives row 1 and, as with a single card, takes no redraw.
    QTest::newRow("rotation of one") << 3 << 1 << QList<int>{2, 1, 7} << QList<int>{1, 1, 1};
    // Only rows 1 to 8 can come up. 8 gives row 1, then 15 gives row 8 again, which is allowed
    // because row 1 was shown in between.
    QTest::newRow("20 cards, rotation 8")
        << 20 << 8 << QList<int>{7, 8, 15, 19, 12} << QList<int>{8, 1, 8, 4, 5};
    // The window shrinks to the three cards: 5 gives row 3, then 4 gives row 2.
    QTest::newRow("rotation larger than list")
        << 3 << 8 << QList<int>{5, 4, 2} << QList<int>{3, 2, 3};
}

void PickerTest::pick_scriptedDraws_staysInRotationWindowAndNeverRepeats() {
    QFETCH(int, cards);
    QFETCH(int, rotation);
    QFETCH(QList<int>, script);
    QFETCH(QList<int>, rows);
    FormFixture fx;
    forms::TForm1& f = fx.startWithCards(cards);
    f.UpDown3->setPosition(rotation);
    // A limit of 99 keeps every card below it, so none retires during these few draws.
    f.UpDown4->setPosition(99);
    fx.random.values.assign(script.begin(), script.end());
    for (int row : rows) {
        forms::PickCard(f);
        // After every draw, CurRow and PrevRow both name the row just shown, and Re1 and Re2 hold
        // that card's two sides.
        QCOMPARE(f.CurRow, row);
        QCOMPARE(f.PrevRow, row);
        QCOMPARE(f.Re1->text(), QStringLiteral("q%1").arg(row));
        QCOMPARE(f.Re2->text(), QStringLiteral("a%1").arg(row));
    }
    // An empty script shows the draws used every scripted value, redraws included.
    QVERIFY(fx.random.values.empty());
    // The counts include row 0, which holds no card: none was removed and none moved to the learnt
    // grid.
    QCOMPARE(f.StringGrid3->rowCount(), cards + 1);
    QCOMPARE(f.StringGrid4->rowCount(), 1);
}

// An empty counter cell reads as zero, and a manual first showing still writes 0 there.
void PickerTest::pick_counter_countsOnlyAutomaticShowings_data() {
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("automatic, first showing") << true << QString() << "1";
    QTest::newRow("manual, first showing") << false << QString() << "0";
    QTest::newRow("automatic, counted before") << true << "3"
                                               << "4";
    QTest::newRow("manual, counted before") << false << "3"
                                            << "3";
}

void PickerTest::pick_counter_countsOnlyAutomaticShowings() {
    QFETCH(bool, automatic);
    QFETCH(QString, before);
    QFETCH(QString, after);
    FormFixture fx;
    forms::TForm1& f = fx.startWithCards(2);
    f.CheckBox2->setChecked(automatic);
    f.StringGrid3->setCell(3, 2, before);
    // Two cards give a window of 2, so the value 1 draws row 2.
    fx.random.values = {1};
    forms::PickCard(f);
    QCOMPARE(f.CurRow, 2);
    QCOMPARE(f.StringGrid3->cell(3, 2), after);
    // The other card is not touched.
    QCOMPARE(f.StringGrid3->cell(3, 1), QString());
}

// Whitespace and control characters alike count as blank, but only when both sides are blank.
void PickerTest::pick_middleCard_removedOnlyWhenBothSidesBlank_data() {
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("blank");
    QTest::newRow("spaces") << "  "
                            << "" << true;
    QTest::newRow("empty") << ""
                           << "" << true;
    QTest::newRow("control characters") << "\t\r\n" << QStringLiteral("\x01 ") << true;
    // One blank side does not make a blank card: it is drawn and shown.
    QTest::newRow("blank question, real answer") << " \t"
                                                 << "a2" << false;
    QTest::newRow("empty question, real answer") << ""
                                                 << "a2" << false;
    QTest::newRow("real question, blank answer") << "q2"
                                                 << "  " << false;
}

// A blank card is removed and another drawn in the same call.
void PickerTest::pick_middleCard_removedOnlyWhenBothSidesBlank() {
    QFETCH(QString, question);
    QFETCH(QString, answer);
    QFETCH(bool, blank);
    FormFixture fx;
    forms::TForm1& f = fx.start();
    f.UpDown4->setPosition(99);
    fx.setCards({{"q1", "a1"}, {question, answer}, {"q3", "a3"}});
    QCOMPARE(f.Lbl44->caption(), QStringLiteral("3"));
    // The 1 draws the middle row. The 0 is needed only when that card is blank and removed, to
    // draw row 1 in the same call; otherwise it stays unused.
    fx.random.values = {1, 0};
    forms::PickCard(f);
    if (blank) {
        QCOMPARE(f.StringGrid3->rowCount(), 3);
        QCOMPARE(f.StringGrid3->cell(1, 2), QStringLiteral("q3"));
        QCOMPARE(f.CurRow, 1);
        QCOMPARE(f.Re1->text(), QStringLiteral("q1"));
        QCOMPARE(f.Re2->text(), QStringLiteral("a1"));
    } else {
        QCOMPARE(f.StringGrid3->rowCount(), 4);
        QCOMPARE(f.CurRow, 2);
        QCOMPARE(f.Re1->text(), question);
        QCOMPARE(f.Re2->text(), answer);
        // Once put on the labels, both sides lose their surrounding blanks.
        forms::ShowQuestion(f);
        forms::ShowAnswer(f);
        QCOMPARE(f.Lb0->caption(), question.trimmed());
        QCOMPARE(f.Lb1->caption(), answer.trimmed());
    }
    // A removed blank card is not a learnt card and leaves the counters alone.
    QCOMPARE(f.Lbl44->caption(), QStringLiteral("3"));
    QCOMPARE(f.Lbl33->caption(), QStringLiteral("0"));
    QCOMPARE(f.StringGrid4->rowCount(), 1);
}

// Both cases must leave the list empty and clear the texts left from an earlier card.
void PickerTest::pick_onlyBlankOrNoCards_endsWithEmptyTexts_data() {
    QTest::addColumn<Cards>("cards");
    QTest::newRow("no card") << Cards{};
    QTest::newRow("two blank cards") << Cards{{" ", ""}, {"", "\t"}};
}

void PickerTest::pick_onlyBlankOrNoCards_endsWithEmptyTexts() {
    QFETCH(Cards, cards);
    FormFixture fx;
    forms::TForm1& f = fx.start();
    fx.setCards(cards);
    f.Re1->setText(QStringLiteral("old question"));
    f.Re2->setText(QStringLiteral("old answer"));
    // Blank cards are removed one after another within this single call until none is left.
    forms::PickCard(f);
    QCOMPARE(f.StringGrid3->rowCount(), 1);
    QCOMPARE(f.Re1->text(), QString());
    QCOMPARE(f.Re2->text(), QString());
    QCOMPARE(f.StringGrid4->rowCount(), 1);
}

void PickerTest::pick_counterReachesLimit_retiresAndKeepsTextsForShowing() {
    FormFixture fx;
    forms::TForm1& f = fx.startWithCards(3);
    // With the counter at 1 and the limit at 2, this showing reaches the limit. The value 1 draws
    // row 2 from a window of 3.
    f.UpDown4->setPosition(2);
    f.StringGrid3->setCell(3, 2, QStringLiteral("1"));
    fx.random.values = {1};
    forms::PickCard(f);
    // Counted to 2, the card leaves the list at once but is still shown.
    QCOMPARE(f.Re1->text(), QStringLiteral("q2"));
    QCOMPARE(f.Re2->text(), QStringLiteral("a2"));
    QCOMPARE(f.StringGrid3->rowCount(), 3);
    QCOMPARE(f.StringGrid4->rowCount(), 2);
    QCOMPARE(f.StringGrid4->cell(1, 1), QStringLiteral("q2"));
    // Lbl44 and Lbl444 both fall from 3 to 2, while Lbl33 and Lbl333 both rise from 0 to 1.
    QCOMPARE(f.Lbl44->caption(), QStringLiteral("2"));
    QCOMPARE(f.Lbl444->caption(), QStringLiteral("2"));
    QCOMPARE(f.Lbl33->caption(), QStringLiteral("1"));
    QCOMPARE(f.Lbl333->caption(), QStringLiteral("1"));
    QVERIFY(f.LearntAdded);
    // CurRow now designates the card that moved up into the retired card's place.
    QCOMPARE(f.CurRow, 2);
    QCOMPARE(f.StringGrid3->cell(1, f.CurRow), QStringLiteral("q3"));
}

void PickerTest::pick_limitLoweredInManualMode_retiresAtNextDraw() {
    FormFixture fx;
    forms::TForm1& f = fx.startWithCards(1);
    f.CheckBox2->setChecked(false);
    f.StringGrid3->setCell(3, 1, QStringLiteral("5"));
    // A manual showing leaves the counter at 5, and the limit the fixture starts with keeps the
    // card in the list.
    forms::PickCard(f);
    QCOMPARE(f.StringGrid3->rowCount(), 2);
    QCOMPARE(f.StringGrid3->cell(3, 1), QStringLiteral("5"));
    // Lowering the limit to the counter's value retires the card at the next draw, even though
    // manual showings are not counted. The card is still shown, and the list is left empty.
    f.UpDown4->setPosition(5);
    forms::PickCard(f);
    QCOMPARE(f.StringGrid3->rowCount(), 1);
    QCOMPARE(f.StringGrid4->rowCount(), 2);
    QCOMPARE(f.Re1->text(), QStringLiteral("q1"));
}

void PickerTest::markLearnt_appendsRowNumberedByItsIndexWithoutCounter() {
    FormFixture fx;
    // The learnt file gives three learnt rows before the form starts, so the newly learnt card
    // lands at row 4 and is numbered 4.
    fx.writeCards("learnt", 3);
    forms::TForm1& f = fx.startWithCards(2);
    f.StringGrid3->setCell(3, 2, QStringLiteral("7"));
    f.CurRow = 2;
    forms::MarkLearnt(f);
    QCOMPARE(f.StringGrid4->rowCount(), 5);
    QCOMPARE(f.StringGrid4->cell(0, 4), QStringLiteral("4"));
    QCOMPARE(f.StringGrid4->cell(1, 4), QStringLiteral("q2"));
    QCOMPARE(f.StringGrid4->cell(2, 4), QStringLiteral("a2"));
    // The counter value 7 is not carried over to the learnt row.
    QCOMPARE(f.StringGrid4->cell(3, 4), QString());
    QCOMPARE(f.StringGrid3->rowCount(), 2);
    QCOMPARE(f.StringGrid3->cell(1, 1), QStringLiteral("q1"));
    QCOMPARE(f.Lbl44->caption(), QStringLiteral("1"));
    // Lbl33 shows 1, not the four rows StringGrid4 now holds.
    QCOMPARE(f.Lbl33->caption(), QStringLiteral("1"));
    QVERIFY(f.LearntAdded);
}

// Row 0 holds no card, and row 3 lies past the two cards. In both cases MarkLearnt must leave both
// grids, both counters and LearntAdded as they were.
void PickerTest::markLearnt_noCardAtCurRow_changesNothing_data() {
    QTest::addColumn<int>("curRow");
    QTest::newRow("before the first draw") << 0;
    QTest::newRow("past the last card") << 3;
}

void PickerTest::markLearnt_noCardAtCurRow_changesNothing() {
    QFETCH(int, curRow);
    FormFixture fx;
    forms::TForm1& f = fx.startWithCards(2);
    f.CurRow = curRow;
    forms::MarkLearnt(f);
    QCOMPARE(f.StringGrid3->rowCount(), 3);
    QCOMPARE(f.StringGrid4->rowCount(), 1);
    QCOMPARE(f.Lbl44->caption(), QStringLiteral("2"));
    QCOMPARE(f.Lbl33->caption(), QStringLiteral("0"));
    QVERIFY(!f.LearntAdded);
}

QTEST_MAIN(PickerTest)
#include "picker_test.moc"
