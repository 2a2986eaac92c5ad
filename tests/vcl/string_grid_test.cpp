
/*
 * Checks StringGrid against the CardList it shows, through its own calls, its item model's signals
 * and the user's clicks and keys. Each test builds a fresh grid, often shown offscreen about ten
 * rows tall by showGrid, then compares the grid's readings with the model's rows and the list's
 * state. Bulk changes go through modify; the tests check that one arrives as a single model reset,
 * that it keeps the top and current rows, that it waits while the grid is hidden, and that it
 * still applies when the change throws. The last tests use long lists and huge cells to check that
 * the view's work stays bounded.
 */
#include "vcl/string_grid.h"

#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <stdexcept>
#include <string>

// Each private slot is a test; each _data slot feeds rows to its namesake, which reads them with
// QFETCH.
class StringGridTest : public QObject {
    Q_OBJECT

private slots:
    // String grid
    void grid_rowCountSet_countAndCurrentRow_data();
    void grid_rowCountSet_countAndCurrentRow();
    void grid_droppedRows_comeBackEmpty();
    void grid_userMoves_chooseTheCurrentRow();
    void grid_setRow_movesAndShowsTheCurrentCell();
    void grid_deleteRow_rowsAfterMoveUp_data();
    void grid_deleteRow_rowsAfterMoveUp();
    void grid_cells_roundTripUtf8();
    void grid_editor_writesTheList();
    void grid_columnWidthSet_widthShown_data();
    void grid_columnWidthSet_widthShown();
    void grid_defaultRowHeightSet_everyRowTakesIt_data();
    void grid_defaultRowHeightSet_everyRowTakesIt();
    void grid_modify_keepsTopAndCurrentRow();
    void grid_modifyThrows_viewStillUpdated();
    void grid_millionRows_filledAndShown();
    void grid_longListChangedWhileHidden_shownRight_data();
    void grid_longListChangedWhileHidden_shownRight();
    void grid_modifiedWhileHidden_shownRight_data();
    void grid_modifiedWhileHidden_shownRight();
    void grid_displayText_isABoundedPrefix_data();
    void grid_displayText_isABoundedPrefix();
    void grid_hugeCell_drawsLikeItsBeginning();
};

using namespace lexorin::vcl;

namespace {

// A grid on screen (offscreen) with room for about ten rows.
void showGrid(StringGrid& grid) {
    grid.resize(400, 10 * grid.defaultRowHeight() + 6);
    grid.show();
}

// Column 0 of row r gets r as its text, header row included. After a deletion, column0 then shows
// which rows are left, e.g. {"0", "1", "3", "4"} once row 2 of five is gone.
void fillNumbers(StringGrid& grid) {
    for (int r = 0; r < grid.rowCount(); ++r)
        grid.setCell(0, r, QString::number(r));
}

// Whether the whole of the row is inside the viewport.
bool fullyVisible(const StringGrid& grid, int row) {
    // A negative top means the row starts above the viewport; the second check catches a row cut
    // off at the bottom.
    const int top = grid.rowViewportPosition(row);
    return top >= 0 && top + grid.rowHeight(row) <= grid.viewport()->height();
}

QStringList column0(const StringGrid& grid) {
    QStringList texts;
    for (int r = 0; r < grid.rowCount(); ++r)
        texts.append(grid.cell(0, r));
    return texts;
}

} // namespace

// Requests below one are raised to one row. Shrinking past the current row puts it on the new last
// row (ten rows, current 8, request 4 leaves row 3); otherwise the current row is kept.
void StringGridTest::grid_rowCountSet_countAndCurrentRow_data() {
    QTest::addColumn<int>("initialCount");
    QTest::addColumn<int>("initialRow");
    QTest::addColumn<int>("request");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("row");

    QTest::newRow("grow keeps the current row") << 5 << 3 << 10 << 10 << 3;
    QTest::newRow("shrink below the current row") << 10 << 8 << 4 << 4 << 3;
    QTest::newRow("shrink above the current row") << 10 << 2 << 4 << 4 << 2;
    QTest::newRow("shrink to the current row") << 10 << 4 << 5 << 5 << 4;
    QTest::newRow("zero gives one") << 10 << 6 << 0 << 1 << 0;
    QTest::newRow("negative gives one") << 10 << 6 << -7 << 1 << 0;
    QTest::newRow("unchanged") << 5 << 2 << 5 << 5 << 2;
}

void StringGridTest::grid_rowCountSet_countAndCurrentRow() {
    QFETCH(int, initialCount);
    QFETCH(int, initialRow);
    QFETCH(int, request);
    QFETCH(int, count);
    QFETCH(int, row);

    StringGrid grid;
    // A new grid has one row and four model columns before anything is set.
    QCOMPARE(grid.rowCount(), 1);
    QCOMPARE(grid.model()->columnCount(), 4);
    showGrid(grid);
    grid.setRowCount(initialCount);
    grid.setRow(initialRow);
    QCOMPARE(grid.currentIndex().row(), initialRow);

    // After the change, the grid, its model, the list and the view's current index must all report
    // the same count and row, and the current cell stays selected.
    grid.setRowCount(request);
    QCOMPARE(grid.rowCount(), count);
    QCOMPARE(grid.model()->rowCount(), count);
    QCOMPARE(grid.list().rowCount(), count);
    QCOMPARE(grid.row(), row);
    QCOMPARE(grid.list().currentRow(), row);
    QCOMPARE(grid.currentIndex().row(), row);
    QVERIFY(grid.selectionModel()->isSelected(grid.currentIndex()));
}

// Shrinking from five rows to three removes rows 3 to 4 in a single signal, and growing back
// inserts rows 3 to 4 in a single signal. The text set in column 2 of row 4 does not come back.
void StringGridTest::grid_droppedRows_comeBackEmpty() {
    StringGrid grid;
    grid.setRowCount(5);
    grid.setCell(2, 4, QStringLiteral("answer"));
    QSignalSpy removed(grid.model(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(grid.model(), &QAbstractItemModel::rowsInserted);
    grid.setRowCount(3);
    grid.setRowCount(5);
    QCOMPARE(removed.size(), 1);
    // Arguments 1 and 2 of rowsRemoved and rowsInserted are the first and last rows of the range.
    QCOMPARE(removed.at(0).at(1).toInt(), 3);
    QCOMPARE(removed.at(0).at(2).toInt(), 4);
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(inserted.at(0).at(1).toInt(), 3);
    QCOMPARE(inserted.at(0).at(2).toInt(), 4);
    QCOMPARE(grid.cell(2, 4), QString());
}

// A click on the cell at row 3, column 2 sets the current row in both the grid and the list; Down
// then moves the row while keeping column 2.
void StringGridTest::grid_userMoves_chooseTheCurrentRow() {
    StringGrid grid;
    grid.setRowCount(20);
    showGrid(grid);

    const QRect cell = grid.visualRect(grid.model()->index(3, 2));
    QVERIFY(cell.isValid());
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(grid.row(), 3);
    QCOMPARE(grid.list().currentRow(), 3);

    QTest::keyClick(&grid, Qt::Key_Down);
    QCOMPARE(grid.row(), 4);
    QCOMPARE(grid.currentIndex().column(), 2);
}

void StringGridTest::grid_setRow_movesAndShowsTheCurrentCell() {
    StringGrid grid;
    grid.setRowCount(200);
    showGrid(grid);
    // No cell chosen yet: the question column.
    grid.setRow(7);
    QCOMPARE(grid.currentIndex(), grid.model()->index(7, 1));

    // Once column 3 is current, setRow keeps that column and scrolls row 150 fully into view.
    grid.setCurrentIndex(grid.model()->index(7, 3));
    grid.setRow(150);
    QCOMPARE(grid.row(), 150);
    QCOMPARE(grid.currentIndex(), grid.model()->index(150, 3));
    QVERIFY(fullyVisible(grid, 150));

    // Out-of-range rows are clamped: 5000 with 200 rows gives 199, and -3 gives 0 with the view
    // scrolled to the top.
    grid.setRow(5000);
    QCOMPARE(grid.row(), 199);
    QCOMPARE(grid.currentIndex().row(), 199);
    grid.setRow(-3);
    QCOMPARE(grid.row(), 0);
    QCOMPARE(grid.topRow(), 0);

    // The current cell in a hidden column moves to a shown one.
    grid.setColWidth(3, 0);
    grid.setRow(120);
    QCOMPARE(grid.currentIndex().row(), 120);
    QVERIFY(!grid.isColumnHidden(grid.currentIndex().column()));
    QVERIFY(fullyVisible(grid, 120));
}

// deleteRow returns false for indexes outside the rows and changes nothing. A current row after
// the deleted one moves up by one (4 becomes 3). A deleted current row keeps its number unless it
// was the last (4 becomes 3). Row 0 can be deleted too.
void StringGridTest::grid_deleteRow_rowsAfterMoveUp_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QStringList>("remaining");
    QTest::addColumn<int>("row");

    QTest::newRow("middle row, current after it")
        << 5 << 4 << 2 << true << QStringList{"0", "1", "3", "4"} << 3;
    QTest::newRow("the current row") << 5 << 2 << 2 << true << QStringList{"0", "1", "3", "4"} << 2;
    QTest::newRow("the current last row")
        << 5 << 4 << 4 << true << QStringList{"0", "1", "2", "3"} << 3;
    QTest::newRow("the header row") << 3 << 0 << 0 << true << QStringList{"1", "2"} << 0;
    QTest::newRow("past the end") << 3 << 1 << 3 << false << QStringList{"0", "1", "2"} << 1;
    QTest::newRow("negative") << 3 << 1 << -1 << false << QStringList{"0", "1", "2"} << 1;
}

void StringGridTest::grid_deleteRow_rowsAfterMoveUp() {
    QFETCH(int, rows);
    QFETCH(int, current);
    QFETCH(int, index);
    QFETCH(bool, deleted);
    QFETCH(QStringList, remaining);
    QFETCH(int, row);

    StringGrid grid;
    grid.setRowCount(rows);
    fillNumbers(grid);
    showGrid(grid);
    grid.setRow(current);

    QStringList signalOrder;
    QList<int> removedRange;
    QAbstractItemModel* model = grid.model();
    // The lambdas record the order of the two model signals; a failing QCOMPARE inside one returns
    // only from that lambda, with the failure still recorded.
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [&](const QModelIndex&, int first, int last) {
                signalOrder.append(QStringLiteral("about"));
                removedRange = {first, last};
                // Before the removal the row is still there.
                QCOMPARE(model->rowCount(), rows);
            });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [&](const QModelIndex&, int, int) {
        signalOrder.append(QStringLiteral("removed"));
        QCOMPARE(model->rowCount(), rows - 1);
    });

    // When a row goes, rowsAboutToBeRemoved then rowsRemoved arrive, for the range index to index;
    // when nothing is deleted, neither arrives.
    QCOMPARE(grid.deleteRow(index), deleted);
    if (deleted) {
        QCOMPARE(signalOrder, (QStringList{"about", "removed"}));
        QCOMPARE(removedRange, (QList<int>{index, index}));
    } else {
        QVERIFY(signalOrder.isEmpty());
    }
    QCOMPARE(column0(grid), remaining);
    QCOMPARE(model->rowCount(), remaining.size());
    QCOMPARE(grid.row(), row);
    QCOMPARE(grid.currentIndex().row(), row);
}

// setCell and cell take the column first, while the model index takes the row first: column 2, row
// 1 is model index (1, 2).
void StringGridTest::grid_cells_roundTripUtf8() {
    StringGrid grid;
    grid.setRowCount(3);
    QSignalSpy changed(grid.model(), &QAbstractItemModel::dataChanged);
    const QString text = QStringLiteral("Здравствуйте — ёжик 🦔");
    grid.setCell(2, 1, text);

    QCOMPARE(grid.cell(2, 1), text);
    // The list holds the text as UTF-8 bytes, compared here with the QString's UTF-8 encoding.
    QCOMPARE(grid.list().cell(2, 1), std::string_view(text.toUtf8().constData()));
    const QModelIndex at = grid.model()->index(1, 2);
    QCOMPARE(grid.model()->data(at, Qt::DisplayRole).toString(), text);
    QCOMPARE(grid.model()->data(at, Qt::EditRole).toString(), text);
    // One write emits one dataChanged, whose top-left and bottom-right are both that cell.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).value<QModelIndex>(), at);
    QCOMPARE(changed.at(0).at(1).value<QModelIndex>(), at);

    // Outside the grid: reads are empty, writes go nowhere.
    grid.setCell(4, 1, QStringLiteral("x"));
    grid.setCell(0, 3, QStringLiteral("x"));
    grid.setCell(-1, 0, QStringLiteral("x"));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(grid.cell(0, 3), QString());
    QCOMPARE(grid.cell(4, 0), QString());
    QCOMPARE(grid.rowCount(), 3);
}

// The cell at row 2, column 1 must be editable. Text typed into the real editor is committed with
// Return, then read back from the list as UTF-8 and from the grid, with the current row unchanged.
void StringGridTest::grid_editor_writesTheList() {
    StringGrid grid;
    grid.setRowCount(4);
    showGrid(grid);
    const QModelIndex at = grid.model()->index(2, 1);
    QVERIFY(grid.model()->flags(at) & Qt::ItemIsEditable);
    grid.setCurrentIndex(at);
    grid.edit(at);
    auto* editor = grid.viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->setText(QStringLiteral("вопрос"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits through a posted call.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(grid.list().cell(1, 2), std::string_view("вопрос"));
    QCOMPARE(grid.cell(1, 2), QStringLiteral("вопрос"));
    QCOMPARE(grid.row(), 2);
}

// A width of zero or less hides the column and reads back as 0; any positive width is kept as
// given.
void StringGridTest::grid_columnWidthSet_widthShown_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("expected");
    QTest::newRow("narrow") << 2 << 5 << 5;
    QTest::newRow("wide") << 1 << 333 << 333;
    QTest::newRow("hidden") << 0 << 0 << 0;
    QTest::newRow("negative hides") << 3 << -4 << 0;
}

void StringGridTest::grid_columnWidthSet_widthShown() {
    QFETCH(int, column);
    QFETCH(int, width);
    QFETCH(int, expected);
    StringGrid grid;
    showGrid(grid);
    grid.setColWidth(column, width);
    QCOMPARE(grid.colWidth(column), expected);
    QCOMPARE(grid.isColumnHidden(column), expected == 0);

    // Shown again with its new width.
    grid.setColWidth(column, 40);
    QCOMPARE(grid.colWidth(column), 40);
    QVERIFY(!grid.isColumnHidden(column));
}

// A height of zero is raised to 1; heights of 4 and 40 are kept as given.
void StringGridTest::grid_defaultRowHeightSet_everyRowTakesIt_data() {
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("expected");
    QTest::newRow("tall") << 40 << 40;
    QTest::newRow("small") << 4 << 4;
    QTest::newRow("zero") << 0 << 1;
}

// The height set here must apply to the first and the last of 1000 rows that already exist.
void StringGridTest::grid_defaultRowHeightSet_everyRowTakesIt() {
    QFETCH(int, height);
    QFETCH(int, expected);
    StringGrid grid;
    grid.setRowCount(1000);
    showGrid(grid);
    grid.setDefaultRowHeight(height);
    QCOMPARE(grid.defaultRowHeight(), expected);
    QCOMPARE(grid.rowHeight(0), expected);
    QCOMPARE(grid.rowHeight(999), expected);
    // Rows added later have it too.
    grid.setRowCount(1100);
    QCOMPARE(grid.rowHeight(1099), expected);
}

// Top row 300 and current row 320 are set before modify, so the test can check that the bulk
// change keeps both.
void StringGridTest::grid_modify_keepsTopAndCurrentRow() {
    StringGrid grid;
    grid.setRowCount(1000);
    showGrid(grid);
    grid.setRow(320);
    grid.setTopRow(300);
    QCOMPARE(grid.topRow(), 300);

    QSignalSpy reset(grid.model(), &QAbstractItemModel::modelReset);
    QSignalSpy changed(grid.model(), &QAbstractItemModel::dataChanged);
    // A thousand cell writes and one appended row inside modify must reach the model as exactly
    // one modelReset and no dataChanged, leaving 1001 rows with the new texts.
    grid.modify([](lexorin::core::CardList& list) {
        for (int r = 0; r < list.rowCount(); ++r)
            list.setCell(1, r, std::string("q").append(std::to_string(r)));
        list.appendRow("", "new", "");
    });
    QCOMPARE(reset.size(), 1);
    QCOMPARE(changed.size(), 0);
    QCOMPARE(grid.rowCount(), 1001);
    QCOMPARE(grid.model()->rowCount(), 1001);
    QCOMPARE(grid.cell(1, 1000), QStringLiteral("new"));
    QCOMPARE(grid.model()->data(grid.model()->index(999, 1)).toString(), QStringLiteral("q999"));
    QCOMPARE(grid.topRow(), 300);
    QCOMPARE(grid.row(), 320);
    QCOMPARE(grid.currentIndex().row(), 320);

    // Rows that no longer exist: the current row comes inside and the top row as near as can be.
    grid.modify([](lexorin::core::CardList& list) { list.setRowCount(150); });
    QCOMPARE(grid.model()->rowCount(), 150);
    QCOMPARE(grid.row(), 149);
    QCOMPARE(grid.currentIndex().row(), 149);
    // With the current row clamped to 149, the top row may move, but it stays between 100 and 150
    // so that row 149 is fully visible.
    QVERIFY(grid.topRow() > 100 && grid.topRow() < 150);
    QVERIFY(fullyVisible(grid, 149));

    // The user's moves keep working after a bulk change.
    QTest::keyClick(&grid, Qt::Key_Up);
    QCOMPARE(grid.row(), 148);
}

// The change grows the list to 40 rows and writes row 39, then throws. The exception reaches the
// caller, yet the model shows the 40 rows and the written text, and the new row can be made
// current.
void StringGridTest::grid_modifyThrows_viewStillUpdated() {
    StringGrid grid;
    showGrid(grid);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, grid.modify([](lexorin::core::CardList& list) {
        list.setRowCount(40);
        list.setCell(1, 39, "kept");
        throw std::runtime_error("half loaded");
    }));
    QCOMPARE(grid.model()->rowCount(), 40);
    QCOMPARE(grid.cell(1, 39), QStringLiteral("kept"));
    grid.setRow(39);
    QCOMPARE(grid.currentIndex().row(), 39);
}

void StringGridTest::grid_millionRows_filledAndShown() {
    StringGrid grid;
    showGrid(grid);
    constexpr int kRows = 1'000'000;
    grid.modify([](lexorin::core::CardList& list) {
        list.reserve(kRows, std::size_t{kRows} * 12);
        // Starting from the grid's one row, the loop appends rows 1 to 999999, so the list holds
        // exactly a million rows and the last question is "q999999".
        for (int r = 1; r < kRows; ++r)
            list.appendRow(std::to_string(r), std::string("q").append(std::to_string(r)), "a");
    });
    QCOMPARE(grid.rowCount(), kRows);
    QCOMPARE(grid.model()->rowCount(), kRows);

    grid.setRow(kRows - 1);
    QCOMPARE(grid.row(), kRows - 1);
    QCOMPARE(grid.currentIndex().row(), kRows - 1);
    // Jumping to the last row scrolls it fully into view at the bottom, so the top row is within
    // 20 of the end.
    QVERIFY(grid.topRow() > kRows - 20);
    QVERIFY(fullyVisible(grid, kRows - 1));
    QCOMPARE(grid.cell(1, kRows - 1), QStringLiteral("q999999"));

    // setTopRow puts row 500000 at the viewport's top edge, position 0.
    grid.setTopRow(500'000);
    QCOMPARE(grid.topRow(), 500'000);
    QCOMPARE(grid.rowViewportPosition(500'000), 0);

    // Deleting row 500000 moves the rest up: its place is taken by the row whose column 0 held
    // "500001".
    QVERIFY(grid.deleteRow(500'000));
    QCOMPARE(grid.model()->rowCount(), kRows - 1);
    QCOMPARE(grid.cell(0, 500'000), QStringLiteral("500001"));
}

// Rows removed from and added to a long list reach a grid that is not shown when it is shown
// again: then its view has the list's rows, its current cell on the list's current row.
void StringGridTest::grid_longListChangedWhileHidden_shownRight_data() {
    QTest::addColumn<bool>("shown");
    QTest::newRow("shown") << true;
    QTest::newRow("hidden") << false;
}

// When shown is false, the deletions and the growth happen while the grid is hidden, and all of
// them must show in the view's vertical header once it is shown again.
void StringGridTest::grid_longListChangedWhileHidden_shownRight() {
    QFETCH(bool, shown);
    StringGrid grid;
    showGrid(grid);
    constexpr int kRows = 60'000;
    grid.modify([](lexorin::core::CardList& list) {
        for (int r = 1; r < kRows; ++r)
            list.appendRow(std::to_string(r), std::string("q").append(std::to_string(r)), "a");
    });
    grid.setTopRow(kRows - 5);
    if (!shown)
        grid.hide();
    // Fifty deletions of row 1 remove the rows that held 1 to 50, so row 1 then holds q51. That
    // leaves 59950 rows, so row 59940 still exists and deleting it leaves 59949.
    for (int i = 0; i < 50; ++i)
        QVERIFY(grid.deleteRow(1));
    QVERIFY(grid.deleteRow(kRows - 60));
    grid.setRowCount(grid.rowCount() + 10);
    grid.setCell(1, grid.rowCount() - 1, QStringLiteral("last"));
    // The current row goes to the second-to-last row, just above the added last row that holds
    // "last".
    grid.setRow(grid.rowCount() - 2);
    QVERIFY(grid.topRow() < grid.rowCount());
    if (!shown)
        grid.show();

    // 60000 rows, minus 51 deleted, plus 10 added gives 59959.
    const int rows = kRows - 51 + 10;
    QCOMPARE(grid.rowCount(), rows);
    QCOMPARE(grid.model()->rowCount(), rows);
    QCOMPARE(grid.verticalHeader()->count(), rows);
    QCOMPARE(grid.currentIndex().row(), rows - 2);
    QCOMPARE(grid.cell(1, 1), QStringLiteral("q51"));
    QCOMPARE(grid.cell(1, rows - 1), QStringLiteral("last"));
    QVERIFY(grid.topRow() < rows);
}

// A bulk change of a grid that is not shown reaches its view only when it is shown, as one
// reset: until then the view keeps no state for the new rows; afterwards it has the list's rows,
// its current cell on the list's current row and the top row where it was.
void StringGridTest::grid_modifiedWhileHidden_shownRight_data() {
    QTest::addColumn<bool>("shownBefore");
    QTest::addColumn<bool>("throws");
    QTest::newRow("never shown") << false << false;
    QTest::newRow("hidden after being shown") << true << false;
    QTest::newRow("change that throws") << true << true;
}

// The list starts with 300 rows. When shownBefore is set, row 120 is current and row 100 is on top
// before the grid is hidden.
void StringGridTest::grid_modifiedWhileHidden_shownRight() {
    QFETCH(bool, shownBefore);
    QFETCH(bool, throws);
    StringGrid grid;
    grid.setRowCount(300);
    if (shownBefore) {
        showGrid(grid);
        grid.setRow(120);
        grid.setTopRow(100);
        grid.hide();
    }
    // The header's count before the change stands for the view's state, which must not change
    // while the grid stays hidden.
    const int viewRows = grid.verticalHeader()->count();
    QSignalSpy reset(grid.model(), &QAbstractItemModel::modelReset);
    const auto change = [&](lexorin::core::CardList& list) {
        for (int r = 1; r <= 2000; ++r)
            list.appendRow(std::to_string(r), std::string("q").append(std::to_string(r)), "a");
        if (throws)
            throw std::runtime_error("half loaded");
    };
    if (throws)
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, grid.modify(change));
    else
        grid.modify(change);
    // While the grid is hidden, no reset is sent and the header count stays put. The grid's own
    // readings still show 2300 rows (300 plus 2000), even when the change threw after appending
    // them.
    QCOMPARE(reset.size(), 0);
    QCOMPARE(grid.verticalHeader()->count(), viewRows);
    QCOMPARE(grid.rowCount(), 2300);
    QCOMPARE(grid.cell(1, 2299), QStringLiteral("q2000"));

    // Showing the grid delivers the waiting change as exactly one reset; a grid that was never
    // shown keeps current row 0.
    showGrid(grid);
    QCOMPARE(reset.size(), 1);
    QCOMPARE(grid.verticalHeader()->count(), 2300);
    QCOMPARE(grid.model()->rowCount(), 2300);
    const int current = shownBefore ? 120 : 0;
    QCOMPARE(grid.row(), current);
    QCOMPARE(grid.currentIndex().row(), current);
    if (shownBefore)
        QCOMPARE(grid.topRow(), 100);
    grid.setRow(2299);
    QCOMPARE(grid.currentIndex().row(), 2299);
    QVERIFY(fullyVisible(grid, 2299));
}

// Rows with an "x" in front shift every repeated unit by one byte and one UTF-16 unit, so the cuts
// fall at a different place within a two-byte letter or a surrogate pair than without it.
void StringGridTest::grid_displayText_isABoundedPrefix_data() {
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("repeat");
    // Both cuts are exercised: of the stored bytes, then of the characters shown.
    QTest::newRow("short text, whole") << QString() << QStringLiteral("слово ") << 10;
    QTest::newRow("latin") << QString() << QStringLiteral("W") << 100'000;
    QTest::newRow("cyrillic") << QString() << QStringLiteral("я") << 100'000;
    QTest::newRow("cyrillic, bytes cut inside a letter")
        << QStringLiteral("x") << QStringLiteral("я") << 100'000;
    QTest::newRow("surrogate pairs, cut between two")
        << QString() << QStringLiteral("\U0001F600") << 100'000;
    QTest::newRow("surrogate pairs, cut inside one")
        << QStringLiteral("x") << QStringLiteral("\U0001F600") << 100'000;
}

// The display text must be a prefix of the full text. When the full text is longer than
// kDisplayLength, the display text is kDisplayLength units long or one fewer, and it never ends on
// a high surrogate, so a cut that would split a pair drops the pair's first half.
void StringGridTest::grid_displayText_isABoundedPrefix() {
    QFETCH(QString, head);
    QFETCH(QString, unit);
    QFETCH(int, repeat);
    const QString full = head + unit.repeated(repeat);
    StringGrid grid;
    grid.setRowCount(2);
    grid.setCell(1, 1, full);
    const QModelIndex at = grid.model()->index(1, 1);

    const QString shown = grid.model()->data(at, Qt::DisplayRole).toString();
    QVERIFY(full.startsWith(shown));
    if (full.size() <= StringGrid::kDisplayLength) {
        QCOMPARE(shown, full);
    } else {
        QVERIFY2(shown.size() <= StringGrid::kDisplayLength,
                 qPrintable(QString::number(shown.size())));
        QVERIFY2(shown.size() >= StringGrid::kDisplayLength - 1,
                 qPrintable(QString::number(shown.size())));
        QVERIFY(!shown.back().isHighSurrogate());
    }
    // The editor and the list still have all of it.
    QCOMPARE(grid.model()->data(at, Qt::EditRole).toString(), full);
    QCOMPARE(grid.cell(1, 1), full);
}

// A 50 MB question costs no more on screen than its beginning, and stays in its own cell.
void StringGridTest::grid_hugeCell_drawsLikeItsBeginning() {
    // Each grid gets fixed column widths and a question written straight into the list as raw
    // bytes through modify, at column 1, row 2. The grids are returned in unique_ptr so that three
    // of them can exist side by side.
    auto gridWith = [](const std::string& question) {
        auto grid = std::make_unique<StringGrid>();
        grid->setRowCount(4);
        grid->setColWidth(0, 40);
        grid->setColWidth(1, 120);
        grid->setColWidth(2, 120);
        grid->modify([&](lexorin::core::CardList& list) { list.setCell(1, 2, question); });
        showGrid(*grid);
        return grid;
    };
    const auto huge = gridWith(std::string(50'000'000, 'W'));
    const auto beginning = gridWith(std::string(StringGrid::kDisplayLength, 'W'));
    const auto empty = gridWith(std::string());
    // A 50000000-byte question must draw pixel for pixel like one of kDisplayLength bytes, so
    // nothing past the display prefix reaches the screen.
    const QImage hugeImage = huge->viewport()->grab().toImage();
    QCOMPARE(hugeImage, beginning->viewport()->grab().toImage());

    // The neighbours look as they do beside an empty cell: the text is clipped to its cell.
    const QImage emptyImage = empty->viewport()->grab().toImage();
    const QRect cell = huge->visualRect(huge->model()->index(2, 1));
    QVERIFY(!cell.isEmpty());
    // The cell to the right and the cells above and below are compared with the same places in the
    // empty grid; the cell itself must differ, which shows that its text was drawn at all.
    for (const QRect& neighbour : {huge->visualRect(huge->model()->index(2, 2)),
                                   huge->visualRect(huge->model()->index(1, 1)),
                                   huge->visualRect(huge->model()->index(3, 1))}) {
        QVERIFY(!neighbour.isEmpty());
        QCOMPARE(hugeImage.copy(neighbour), emptyImage.copy(neighbour));
    }
    QVERIFY(hugeImage.copy(cell) != emptyImage.copy(cell));
}

// QTEST_MAIN supplies main and runs every slot; the moc include is needed because the Q_OBJECT
// class is declared in this source file.
QTEST_MAIN(StringGridTest)
#include "string_grid_test.moc"
