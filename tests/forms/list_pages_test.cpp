// The list pages: which menu items the list states enable, the jumps to the first and last card,
// the column layouts, the page changes onto the list pages, and the lists' fonts and colours.
#include "form_fixture.h"

#include <QMenu>
#include <QtTest>

using namespace lexorin;
using lexorin::test::FormFixture;

namespace {

// Right-clicks a card row of a grid through the window, as the user does: the press goes to the
// grid, then the pop-up menu is asked for. Closes the menu again.
void rightClickRow(forms::TForm1& f, vcl::StringGrid* grid, vcl::PopupMenu* menu, int row) {
    // Column 1 is aimed at so the point falls in a card cell, not the number column. The centre of
    // that cell, in viewport coordinates, is mapped to the window so the click goes in through the
    // window handle and Qt routes it as it would a real press.
    const QPoint inGrid = grid->visualRect(grid->model()->index(row, 1)).center();
    const QPoint inWindow = grid->viewport()->mapTo(&f, inGrid);
    QTest::mouseClick(f.windowHandle(), Qt::RightButton, {}, inWindow);
    // The pop-up opened by the right click is hidden again, so each later step starts with no menu
    // open.
    menu->hide();
}

// Showing the menu makes QMenu emit aboutToShow, so whatever the window does on opening it runs.
// The menu is hidden at once, since only the enabled states it leaves behind are checked.
void openAndClose(QMenu* menu) {
    menu->popup(QPoint(0, 0));
    menu->hide();
}

} // namespace

class ListPagesTest : public QObject {
    Q_OBJECT
private slots:
    void menus_opened_enableByListStates_data();
    void menus_opened_enableByListStates();
    void menus_enablingStaysUntilTheMenuOpensAgain();
    void jumps_firstAndLastCard_data();
    void jumps_firstAndLastCard();
    void columns_forGridWidths_data();
    void columns_forGridWidths();
    void pageChange_toToLearn_setsTheQuestionHalfAndColumns();
    void pageChange_toLearnt_selectsTheCardRetiredSinceOnce_data();
    void pageChange_toLearnt_selectsTheCardRetiredSinceOnce();
    void look_fontAndColourCommands_data();
    void look_fontAndColourCommands();
};

// Each row gives the list sizes and the to-learn grid's current row. disabled holds the object
// names of the items expected off, space separated and compared in any order.
void ListPagesTest::menus_opened_enableByListStates_data() {
    QTest::addColumn<int>("toLearn");  // cards in the to-learn list
    QTest::addColumn<int>("selected"); // the to-learn list's current row before the right click
    QTest::addColumn<int>("learnt");   // cards in the learnt list
    QTest::addColumn<QString>("disabled");
    // Every item is enabled at creation; opening each menu leaves exactly these disabled (the
    // drill's stop command and the undo and redo items, which other rules keep, aside).
    const QString toLearnEmpty = "Mn1Clear mn1mix mn1save Mn3Clear Mn3Save Mn3Mix Mn3Del pu3clear "
                                 "pu3save pu3mix pu3del pu3top pu3bottom";
    const QString learntEmpty = "Mn3Move Mn4Clear Mn4Save Mn4move pu3move pu4clear pu4save "
                                "pu4move pu4top pu4bottom";
    QTest::newRow("both empty") << 0 << 0 << 0 << toLearnEmpty + " " + learntEmpty;
    // Row 0 is the header, so with it current the delete items are off although the list has
    // cards.
    QTest::newRow("cards, header row selected, learnt empty")
        << 2 << 0 << 0 << "Mn3Del pu3del " + learntEmpty;
    QTest::newRow("cards, card selected, learnt empty") << 2 << 1 << 0 << learntEmpty;
    // With only learnt cards, every to-learn item that needs cards goes off, while Mn3Move and
    // pu3move, which move the learnt cards back, stay on.
    QTest::newRow("learnt only") << 0 << 0 << 3 << toLearnEmpty;
    QTest::newRow("both, last card selected") << 2 << 2 << 3 << QString();
}

void ListPagesTest::menus_opened_enableByListStates() {
    QFETCH(int, toLearn);
    QFETCH(int, selected);
    QFETCH(int, learnt);
    QFETCH(QString, disabled);
    FormFixture fx;
    if (learnt > 0)
        fx.writeCards("learnt", learnt);
    forms::TForm1& f = fx.startWithCards(toLearn);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // Each menu is opened on its own page: N6 first, then N10 and PopupMenu3 with the to-learn
    // page current, then N34 and PopupMenu4 with the learnt page current.
    openAndClose(f.N6);
    f.PageControl1->setCurrentWidget(f.TabSheet3);
    f.StringGrid3->setRow(selected);
    openAndClose(f.N10);
    // A right click on the header row opens the pop-up without moving the current row.
    rightClickRow(f, f.StringGrid3, f.PopupMenu3, 0);
    QCOMPARE(f.StringGrid3->row(), selected);
    f.PageControl1->setCurrentWidget(f.TabSheet4);
    openAndClose(f.N34);
    rightClickRow(f, f.StringGrid4, f.PopupMenu4, 0);

    // Collects every disabled action of the five menus that is not a separator, leaving out
    // MnStop, MnUndo and MnRedo, whose state other rules decide. Both lists are sorted, so the
    // order of items in the menus does not matter.
    QStringList off;
    for (QMenu* menu :
         std::initializer_list<QMenu*>{f.N6, f.N10, f.N34, f.PopupMenu3, f.PopupMenu4})
        for (const QAction* a : menu->actions())
            if (!a->isSeparator() && !a->isEnabled() && a != f.MnStop && a != f.MnUndo &&
                a != f.MnRedo)
                off << a->objectName();
    QStringList expected = disabled.split(' ', Qt::SkipEmptyParts);
    off.sort();
    expected.sort();
    QCOMPARE(off, expected);
    QVERIFY(fx.errors.isEmpty());
}

// Enabling is set when a menu opens, not kept up to date live. After the list is emptied to its
// header row, Mn3Del and Mn3Clear stay on until N10 is opened again. After that, Mn3Load and N14
// are still on.
void ListPagesTest::menus_enablingStaysUntilTheMenuOpensAgain() {
    FormFixture fx;
    forms::TForm1& f = fx.startWithCards(2);
    f.StringGrid3->setRow(1);
    openAndClose(f.N10);
    QVERIFY(f.Mn3Del->isEnabled());
    // A row count of 1 keeps only the header row, so the list now holds no cards.
    f.StringGrid3->setRowCount(1);
    QVERIFY(f.Mn3Del->isEnabled());
    QVERIFY(f.Mn3Clear->isEnabled());
    openAndClose(f.N10);
    QVERIFY(!f.Mn3Del->isEnabled());
    QVERIFY(!f.Mn3Clear->isEnabled());
    QVERIFY(f.Mn3Load->isEnabled());
    QVERIFY(f.N14->isEnabled());
}

void ListPagesTest::jumps_firstAndLastCard_data() {
    QTest::addColumn<bool>("learnt");
    QTest::addColumn<bool>("first");
    QTest::newRow("to-learn, first") << false << true;
    QTest::newRow("to-learn, last") << false << false;
    QTest::newRow("learnt, first") << true << true;
    QTest::newRow("learnt, last") << true << false;
}

void ListPagesTest::jumps_firstAndLastCard() {
    QFETCH(bool, learnt);
    QFETCH(bool, first);
    FormFixture fx;
    // Both lists hold 200 cards, rows 1 to 200 below the header, so the target lies well outside
    // the first screen. The start row is far from the target (150 before a jump to the first card,
    // 3 before a jump to the last), so a jump that did nothing would fail.
    fx.writeCards("learnt", 200);
    forms::TForm1& f = fx.startWithCards(200);
    f.show();
    f.PageControl1->setCurrentWidget(learnt ? f.TabSheet4 : f.TabSheet3);
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    vcl::StringGrid* grid = learnt ? f.StringGrid4 : f.StringGrid3;
    grid->setRow(first ? 150 : 3);
    // Column 2 is set to check that the jump changes only the row.
    grid->setCol(2);
    vcl::MenuItem* command =
        learnt ? (first ? f.pu4top : f.pu4bottom) : (first ? f.pu3top : f.pu3bottom);
    command->trigger();
    QCOMPARE(grid->row(), first ? 1 : 200);
    QCOMPARE(grid->col(), 2);
    // The current cell must lie inside the viewport, so the jump has to scroll as well as move the
    // row. For the first card, the grid must also be scrolled right to the top.
    const QRect shown = grid->visualRect(grid->model()->index(grid->row(), 2));
    QVERIFY(grid->viewport()->rect().contains(shown));
    if (first)
        QCOMPARE(grid->topRow(), 0);
}

// The expected widths follow from the grid width w, halved with integer division. To-learn column
// 1 is w/2 − 45, never below 0, and column 2 is column 1 plus 29. Learnt column 1 is w/2 − 31, and
// column 2 is that plus 3. Each memo is w/2 − 14 wide. For 611: 305 − 45 = 260, 260 + 29 = 289,
// 305 − 31 = 274, 305 − 14 = 291.
void ListPagesTest::columns_forGridWidths_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<int>>("toLearn");
    QTest::addColumn<int>("memo");
    QTest::addColumn<QList<int>>("learnt");
    QTest::newRow("611") << 611 << QList<int>{28, 260, 289, 0} << 291
                         << QList<int>{28, 274, 277, 0};
    QTest::newRow("800") << 800 << QList<int>{28, 355, 384, 0} << 386
                         << QList<int>{28, 369, 372, 0};
    // 501 / 2 is 250, so column 1 is 205 and each memo is 236.
    QTest::newRow("odd 501 rounds down")
        << 501 << QList<int>{28, 205, 234, 0} << 236 << QList<int>{28, 219, 222, 0};
    // At 80, 40 − 45 is negative, so column 1 expects 0 while column 2 still gets its 29. Learnt
    // column 1 is 40 − 31 = 9.
    QTest::newRow("too narrow for a question column")
        << 80 << QList<int>{28, 0, 29, 0} << 26 << QList<int>{28, 9, 12, 0};
}

void ListPagesTest::columns_forGridWidths() {
    QFETCH(int, width);
    QFETCH(QList<int>, toLearn);
    QFETCH(int, memo);
    QFETCH(QList<int>, learnt);
    FormFixture fx;
    forms::TForm1& f = fx.startWithCards(3);
    f.show();
    // The layouts follow each grid's own width while its page is shown.
    f.PageControl1->setCurrentWidget(f.TabSheet3);
    f.StringGrid3->resize(width, f.StringGrid3->height());
    f.PageControl1->setCurrentWidget(f.TabSheet4);
    f.StringGrid4->resize(width, f.StringGrid4->height());
    // The widths of columns 0 to 3 are compared as whole lists, so one failure shows the whole
    // layout.
    QList<int> columns3, columns4;
    for (int c = 0; c < 4; ++c) {
        columns3 << f.StringGrid3->colWidth(c);
        columns4 << f.StringGrid4->colWidth(c);
    }
    QCOMPARE(columns3, toLearn);
    QCOMPARE(columns4, learnt);
    // The memos sit side by side: Mm1 starts at 0 and Mm2 starts where Mm1 ends.
    QCOMPARE(f.Mm1->x(), 0);
    QCOMPARE(f.Mm1->width(), memo);
    QCOMPARE(f.Mm2->width(), memo);
    QCOMPARE(f.Mm2->x(), memo);
}

void ListPagesTest::pageChange_toToLearn_setsTheQuestionHalfAndColumns() {
    FormFixture fx;
    forms::TForm1& f = fx.startWithCards(3);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // A height of 7 and a column width of 5 are values no layout gives, so the checks can pass
    // only if the page change itself sets them again.
    f.Pn1->resize(f.Pn1->width(), 7);
    f.StringGrid3->setColWidth(1, 5);
    f.PageControl1->setCurrentWidget(f.TabSheet3);
    QCOMPARE(f.Pn1->height(), f.Panel1->height() / 2);
    QCOMPARE(f.StringGrid3->colWidth(1), f.StringGrid3->width() / 2 - 45);
}

// row is the learnt grid's current row after its page shows. With a card retired since
// (LearntAdded set), it is the last card, row 3 of 3. With none retired, it stays on row 1, where
// the test put it. With an empty learnt list, only header row 0 is left.
void ListPagesTest::pageChange_toLearnt_selectsTheCardRetiredSinceOnce_data() {
    QTest::addColumn<int>("learnt");
    QTest::addColumn<bool>("learntAdded");
    QTest::addColumn<int>("row");
    QTest::newRow("a card retired since") << 3 << true << 3;
    QTest::newRow("none retired since") << 3 << false << 1;
    QTest::newRow("retired, then the learnt list emptied") << 0 << true << 0;
}

void ListPagesTest::pageChange_toLearnt_selectsTheCardRetiredSinceOnce() {
    QFETCH(int, learnt);
    QFETCH(bool, learntAdded);
    QFETCH(int, row);
    FormFixture fx;
    fx.writeCards("learnt", learnt);
    forms::TForm1& f = fx.startWithCards(2);
    f.StringGrid4->setRow(1);
    f.LearntAdded = learntAdded;
    // The page change resets this width to StringGrid4's width / 2 − 31, the learnt layout.
    f.StringGrid4->setColWidth(1, 5);
    f.PageControl1->setCurrentWidget(f.TabSheet4);
    QCOMPARE(f.StringGrid4->row(), row);
    // The flag is cleared once the page shows, so the selection moves only on the first showing
    // after a retirement.
    QVERIFY(!f.LearntAdded);
    QCOMPARE(f.StringGrid4->colWidth(1), f.StringGrid4->width() / 2 - 31);
    // Shown again with no new retirement: the selection stays where the user put it.
    f.StringGrid4->setRow(learnt > 1 ? 2 : 0);
    f.PageControl1->setCurrentWidget(f.TabSheet1);
    f.PageControl1->setCurrentWidget(f.TabSheet4);
    QCOMPARE(f.StringGrid4->row(), learnt > 1 ? 2 : 0);
}

void ListPagesTest::look_fontAndColourCommands_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("confirm");
    // Each command is run once confirmed and once cancelled, which gives eight rows.
    for (const char* command : {"mn3font", "mn4font", "mn3col", "mn4col"}) {
        QTest::addRow("%s, confirmed", command) << QString(command) << true;
        QTest::addRow("%s, cancelled", command) << QString(command) << false;
    }
}

void ListPagesTest::look_fontAndColourCommands() {
    QFETCH(QString, command);
    QFETCH(bool, confirm);
    FormFixture fx;
    forms::TForm1& f = fx.start();
    const bool toLearn = command.startsWith("mn3");
    const bool font = command.endsWith("font");
    vcl::StringGrid* grid = toLearn ? f.StringGrid3 : f.StringGrid4;
    vcl::StringGrid* other = toLearn ? f.StringGrid4 : f.StringGrid3;
    const QFont fontBefore = grid->font();
    const QFont memoFontBefore = f.Mm1->font();
    const QColor colourBefore = grid->color();
    const int rowsBefore = grid->defaultRowHeight();
    // At 12 points, a confirmed font command is expected to set rows to 24, twice the point size.
    QFont chosenFont(QStringLiteral("DejaVu Serif"));
    chosenFont.setPointSize(12);
    const QColor chosenColour(Qt::darkCyan);
    // The fixture's dialog queue answers the font or colour dialog; nullopt is the answer of a
    // cancelled dialog.
    if (font)
        fx.dialogs.push(confirm ? std::optional<QFont>(chosenFont) : std::nullopt);
    else
        fx.dialogs.push(confirm ? std::optional<QColor>(chosenColour) : std::nullopt);
    // The command is found by its object name, which is the row's command string.
    f.findChild<QAction*>(command)->trigger();

    // Only a confirmed dialog changes anything; a cancel leaves the font, row height and colour as
    // they were.
    const bool changed = confirm;
    QCOMPARE(grid->font(), changed && font ? chosenFont : fontBefore);
    QCOMPARE(grid->defaultRowHeight(), changed && font ? 24 : rowsBefore);
    QCOMPARE(grid->color(), changed && !font ? chosenColour : colourBefore);
    // The memos share the to-learn list's look, never the learnt list's.
    for (const vcl::Memo* memo : {f.Mm1, f.Mm2}) {
        QCOMPARE(memo->font(), changed && font && toLearn ? chosenFont : memoFontBefore);
        // The memo colour and the other grid are compared with this grid's earlier font and
        // colour, so the test takes both grids and the memos to start with one colour, and both
        // grids with one font.
        QCOMPARE(memo->color(), changed && !font && toLearn ? chosenColour : colourBefore);
    }
    QCOMPARE(other->font(), fontBefore);
    QCOMPARE(other->color(), colourBefore);
}

QTEST_MAIN(ListPagesTest)
#include "list_pages_test.moc"
