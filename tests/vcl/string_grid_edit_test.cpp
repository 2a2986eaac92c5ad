// The grid as the user edits and points at it: edits in place keep each text on one line, only
// the left button chooses cells, and the current cell's column survives bulk changes.

#include "vcl/string_grid.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

// Qt Test runs each private slot as a test; a slot ending in _data fills rows, and its namesake
// runs once per row, reading the row back with QFETCH.
class StringGridEditTest : public QObject {
    Q_OBJECT

private slots:
    // String grid under the user's edits and clicks
    void grid_editInPlace_keepsTheTextOnOneLine_data();
    void grid_editInPlace_keepsTheTextOnOneLine();
    void grid_editorPastesLines_committedOnOneLine();
    void grid_mouseButtons_leftAndRightOnACardChooseIt_data();
    void grid_mouseButtons_leftAndRightOnACardChooseIt();
    void grid_rightClickPastTheLastRow_keepsTheCurrentCell();
    void grid_deleteKey_runsTheHandlerUnlessEditing();
    void grid_bulkChanges_currentColumnKept();
    void grid_tab_movesTheFocusOn();
    void grid_onResize_seesTheNewWidth();
};

using namespace lexorin::vcl;

namespace {

// Gives the grid the requested number of rows, writes "q0", "q1", ... into column 1 (three rows
// give q0, q1, q2) and shows it about ten rows tall, so clicks and edits hit cells that are laid
// out.
void showFilledGrid(StringGrid& grid, int rows) {
    grid.setRowCount(rows);
    for (int r = 0; r < rows; ++r)
        grid.setCell(1, r, QStringLiteral("q%1").arg(r));
    grid.resize(400, 10 * grid.defaultRowHeight() + 6);
    grid.show();
}

// Takes the column before the row, as cell and setCell do, while the model's index takes the row
// first: cellCentre(grid, 2, 4) is the centre of model index (4, 2).
QPoint cellCentre(const StringGrid& grid, int column, int row) {
    return grid.visualRect(grid.model()->index(row, column)).center();
}

} // namespace

// Each line break becomes two spaces, whether it is CR, LF or CRLF, and a tab becomes one space;
// blanks at either end survive, so the edit role rewrites only these control characters.
void StringGridEditTest::grid_editInPlace_keepsTheTextOnOneLine_data() {
    QTest::addColumn<QString>("edited");
    QTest::addColumn<QString>("stored");
    QTest::newRow("plain, blanks kept") << " слово "
                                        << " слово ";
    QTest::newRow("crlf pasted") << "a\r\nb"
                                 << "a  b";
    QTest::newRow("lf pasted") << "a\nb"
                               << "a  b";
    QTest::newRow("cr pasted") << "a\rb"
                               << "a  b";
    QTest::newRow("tab") << "a\tb"
                         << "a b";
}

void StringGridEditTest::grid_editInPlace_keepsTheTextOnOneLine() {
    QFETCH(QString, edited);
    QFETCH(QString, stored);
    StringGrid grid;
    grid.setRowCount(3);
    // What the cell editor commits goes through the model's edit role.
    QVERIFY(grid.model()->setData(grid.model()->index(2, 1), edited, Qt::EditRole));
    QCOMPARE(grid.cell(1, 2), stored);
    // Texts the program sets are its own business and are stored as given.
    grid.setCell(2, 2, edited);
    QCOMPARE(grid.cell(2, 2), edited);
}

// Drives the real editor: paste from the clipboard, Return to commit, then flush posted events so
// the delegate's commit lands. The stored text has two spaces where each line break was.
void StringGridEditTest::grid_editorPastesLines_committedOnOneLine() {
    StringGrid grid;
    showFilledGrid(grid, 3);
    const QModelIndex at = grid.model()->index(1, 2);
    grid.setCurrentIndex(at);
    grid.edit(at);
    auto* editor = grid.viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("first\r\nsecond\nthird"));
    editor->paste();
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::sendPostedEvents();
    // cell takes column 2, row 1, which is the same cell as model index (1, 2) opened above.
    QCOMPARE(grid.cell(2, 1), QStringLiteral("first  second  third"));
}

// The current row starts at 1 in every case. Left and right clicks on row 4 move it there, and so
// does a double right click. A right click on header row 0, or a middle click, leaves it at 1.
void StringGridEditTest::grid_mouseButtons_leftAndRightOnACardChooseIt_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<int>("clickedRow");
    QTest::addColumn<int>("rowAfter");
    QTest::newRow("left") << int(Qt::LeftButton) << false << 4 << 4;
    QTest::newRow("right") << int(Qt::RightButton) << false << 4 << 4;
    QTest::newRow("right, on the header row") << int(Qt::RightButton) << false << 0 << 1;
    QTest::newRow("middle") << int(Qt::MiddleButton) << false << 4 << 1;
    QTest::newRow("right, double") << int(Qt::RightButton) << true << 4 << 4;
}

void StringGridEditTest::grid_mouseButtons_leftAndRightOnACardChooseIt() {
    QFETCH(int, button);
    QFETCH(bool, doubleClick);
    QFETCH(int, clickedRow);
    QFETCH(int, rowAfter);
    StringGrid grid;
    showFilledGrid(grid, 8);
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.setRow(1);
    const QPoint at = cellCentre(grid, 2, clickedRow);
    if (doubleClick)
        QTest::mouseDClick(grid.viewport(), Qt::MouseButton(button), {}, at);
    else
        QTest::mouseClick(grid.viewport(), Qt::MouseButton(button), {}, at);
    // grid.row and the view's current index must agree, and exactly one cell stays selected
    // whatever button was used.
    QCOMPARE(grid.row(), rowAfter);
    QCOMPARE(grid.currentIndex().row(), rowAfter);
    QCOMPARE(grid.selectionModel()->selectedIndexes().size(), 1);
    // Even a double right click must not leave an editor open on the clicked cell.
    QVERIFY(!grid.isPersistentEditorOpen(grid.model()->index(4, 2)));
}

// Below the last row there is no card: a right click there keeps the current cell.
void StringGridEditTest::grid_rightClickPastTheLastRow_keepsTheCurrentCell() {
    StringGrid grid;
    showFilledGrid(grid, 2);
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.setRow(1);
    const QRect last = grid.visualRect(grid.model()->index(2, 1));
    QVERIFY(last.bottom() + 20 < grid.viewport()->height());
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {},
                      QPoint(last.center().x(), last.bottom() + 20));
    QCOMPARE(grid.row(), 1);
}

// The Delete key runs the grid's delete handler, unless a cell is being edited: the editor then
// takes the key.
void StringGridEditTest::grid_deleteKey_runsTheHandlerUnlessEditing() {
    StringGrid grid;
    showFilledGrid(grid, 3);
    int deletes = 0;
    grid.OnDeleteKey = [&] { ++deletes; };
    grid.setRow(2);
    QTest::keyClick(&grid, Qt::Key_Delete);
    QCOMPARE(deletes, 1);
    // Only the plain key counts: with Shift held the handler does not run and the count stays at
    // 1.
    QTest::keyClick(&grid, Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(deletes, 1);

    const QModelIndex at = grid.model()->index(2, 1);
    grid.setCurrentIndex(at);
    grid.edit(at);
    auto* editor = grid.viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->setText(QStringLiteral("abc"));
    editor->setCursorPosition(0);
    // With the cursor at the start, Delete removes the editor's first character ("abc" becomes
    // "bc") and never reaches OnDeleteKey.
    QTest::keyClick(editor, Qt::Key_Delete);
    QCOMPARE(editor->text(), QStringLiteral("bc"));
    QCOMPARE(deletes, 1);
}

void StringGridEditTest::grid_bulkChanges_currentColumnKept() {
    StringGrid grid;
    showFilledGrid(grid, 6);
    grid.setRow(3);
    grid.setCol(0);
    QCOMPARE(grid.col(), 0);
    QCOMPARE(grid.row(), 3);
    // The swap goes through modify, yet column 0 and row 3 stay current. cell(1, 5) reading "q1",
    // the text showFilledGrid gave row 1, shows that the swap reached the grid.
    grid.modify([](lexorin::core::CardList& list) { list.swapCards(1, 5); });
    QCOMPARE(grid.col(), 0);
    QCOMPARE(grid.row(), 3);
    QCOMPARE(grid.cell(1, 5), QStringLiteral("q1"));
    // setCol moves within the current row: column 2 on row 3 gives model index (3, 2).
    grid.setCol(2);
    QCOMPARE(grid.currentIndex(), grid.model()->index(3, 2));
}

void StringGridEditTest::grid_tab_movesTheFocusOn() {
    QWidget window;
    auto* grid = new StringGrid(&window);
    auto* next = new QLineEdit(&window);
    grid->setGeometry(0, 0, 300, 200);
    next->setGeometry(0, 210, 300, 20);
    grid->setRowCount(4);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    grid->setFocus();
    grid->setRow(1);
    const QModelIndex before = grid->currentIndex();
    // Tab leaves the grid for the next widget in the window rather than stepping to another cell,
    // so the grid's current index is unchanged.
    QTest::keyClick(grid, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), next);
    QCOMPARE(grid->currentIndex(), before);
}

void StringGridEditTest::grid_onResize_seesTheNewWidth() {
    QList<int> widths;
    StringGrid grid;
    // OnResize reads grid.width() from inside the callback. The last call must see 611, so the
    // width is already updated when the callback runs, and the earlier size of 300 must also have
    // been reported.
    grid.OnResize = [&] { widths << grid.width(); };
    grid.resize(300, 100);
    grid.show();
    grid.resize(611, 100);
    QCOMPARE(widths.value(widths.size() - 1), 611);
    QVERIFY(widths.contains(300));
}

// QTEST_MAIN supplies main with an application object and runs every slot; the moc include is
// needed because the Q_OBJECT class lives in this source file.
QTEST_MAIN(StringGridEditTest)
#include "string_grid_edit_test.moc"
