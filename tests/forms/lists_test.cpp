// The list routines as the window uses them: deleting rows and cards, fonts, loading.
#include "core/files/file_error.h"
#include "form_fixture.h"
#include "forms/grid_func.h"
#include "forms/main_unit.h"

#include <QtTest>

#include <cerrno>

using namespace lexorin;
using lexorin::test::FormFixture;

class ListsTest : public QObject {
    Q_OBJECT
private slots:
    void deleteRoutines_data();
    void deleteRoutines();
    void setGridFont_rowsAreTwiceThePointSize();
    void loadDict_missingFile_raisesFileNotFoundAndKeepsList();
    void loadDict_twice_appendsNumberedCopies();
};

// Four cards are read from study, numbered 1 to 4 under the header cell №. numbersAfter is column
// 0 after the deletion, read from top to bottom.
void ListsTest::deleteRoutines_data() {
    QTest::addColumn<bool>("card"); // DeleteCard rather than DeleteRow
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("numbersAfter");
    QTest::addColumn<int>("beeps");
    // Numbers are not recounted: deleting row or card 2 leaves 1 3 4.
    QTest::newRow("row 2 keeps order") << false << 2 << "№ 1 3 4" << 0;
    QTest::newRow("card 2 keeps order") << true << 2 << "№ 1 3 4" << 0;
    QTest::newRow("last card") << true << 4 << "№ 1 2 3" << 0;
    // DeleteRow takes row 0 like any other and removes the header, while DeleteCard refuses it
    // with no beep.
    QTest::newRow("header row is a row") << false << 0 << "1 2 3 4" << 0;
    QTest::newRow("header card is refused silently") << true << 0 << "№ 1 2 3 4" << 0;
    // Indices below 0 or past the last row, here 5, delete nothing and beep once.
    QTest::newRow("row past the end beeps") << false << 5 << "№ 1 2 3 4" << 1;
    QTest::newRow("card past the end beeps") << true << 5 << "№ 1 2 3 4" << 1;
    QTest::newRow("negative row beeps") << false << -1 << "№ 1 2 3 4" << 1;
    QTest::newRow("negative card beeps") << true << -1 << "№ 1 2 3 4" << 1;
}

void ListsTest::deleteRoutines() {
    QFETCH(bool, card);
    QFETCH(int, index);
    QFETCH(QString, numbersAfter);
    QFETCH(int, beeps);
    FormFixture fx;
    fx.writeCards("study", 4);
    forms::TForm1& f = fx.start();
    if (card)
        forms::DeleteCard(f, core::ListId::ToLearn, index);
    else
        forms::DeleteRow(*f.StringGrid3, index);
    // Column 0 of every row, the header included.
    QStringList numbers;
    for (int r = 0; r < f.StringGrid3->rowCount(); ++r)
        numbers << f.StringGrid3->cell(0, r);
    QCOMPARE(numbers.join(' '), numbersAfter);
    QCOMPARE(fx.beeps, beeps);
}

void ListsTest::setGridFont_rowsAreTwiceThePointSize() {
    FormFixture fx;
    forms::TForm1& f = fx.start();
    QFont font("DejaVu Sans");
    font.setPointSize(9);
    forms::SetGridFont(*f.StringGrid4, font);
    // A 9 point font gives rows of 18, twice the point size.
    QCOMPARE(f.StringGrid4->defaultRowHeight(), 18);
    QCOMPARE(f.StringGrid4->font().pointSize(), 9);
}

void ListsTest::loadDict_missingFile_raisesFileNotFoundAndKeepsList() {
    FormFixture fx;
    fx.writeCards("study", 2);
    forms::TForm1& f = fx.start();
    try {
        // The error carries errno ENOENT, the read operation and the path as given. The grid keeps
        // its 3 rows: the header and both cards.
        forms::LoadDict(*f.StringGrid3, fx.path("absent.txt"));
        QFAIL("no error raised");
    } catch (const core::FileError& e) {
        QCOMPARE(e.code(), ENOENT);
        QCOMPARE(e.operation(), core::FileOperation::Read);
        // The path is held as bytes, so it is decoded with QFile::decodeName before comparing it
        // with the QString.
        QCOMPARE(QFile::decodeName(e.path().c_str()), fx.path("absent.txt"));
    }
    QCOMPARE(f.StringGrid3->rowCount(), 3);
}

void ListsTest::loadDict_twice_appendsNumberedCopies() {
    FormFixture fx;
    fx.writeCards("dict.txt", 2);
    forms::TForm1& f = fx.start();
    // Each load appends both cards, so two loads give 1 + 2 + 2 = 5 rows. Row 4 is the second copy
    // of q2, numbered 4 by its place, with column 3 left empty.
    forms::LoadDict(*f.StringGrid3, fx.path("dict.txt"));
    forms::LoadDict(*f.StringGrid3, fx.path("dict.txt"));
    QCOMPARE(f.StringGrid3->rowCount(), 5);
    QCOMPARE(f.StringGrid3->cell(0, 4), QStringLiteral("4"));
    QCOMPARE(f.StringGrid3->cell(1, 4), QStringLiteral("q2"));
    QCOMPARE(f.StringGrid3->cell(3, 4), QString());
}

QTEST_MAIN(ListsTest)
#include "lists_test.moc"
