// The list files at start-up and close: a file that was not read to its end is kept as .bak
// before the close replaces it.
#include "form_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

using namespace lexorin;
using lexorin::test::FormFixture;

class ListFilesTest : public QObject {
    Q_OBJECT
private slots:
    void close_listFile_keptAsideOnlyWhenNotReadWhole_data();
    void close_listFile_keptAsideOnlyWhenNotReadWhole();
    void close_studyIsAFolder_movesItAsideAndWritesTheList();
    void close_againAfterAFailedWrite_doesNotMoveTheNewFileAside();
};

void ListFilesTest::close_listFile_keptAsideOnlyWhenNotReadWhole_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("olderBackup"); // empty: none
    QTest::addColumn<bool>("keptAside");
    QTest::addColumn<QByteArray>("written");
    const QByteArray blankInTheMiddle = "q1\r\na1\r\n\r\nq2\r\na2\r\n";
    QTest::newRow("study with a blank line in the middle")
        << "study" << blankInTheMiddle << QByteArray() << true << QByteArray("q1\r\na1\r\n");
    QTest::newRow("learnt with junk after an empty line")
        << "learnt" << QByteArray("q1\na1\n\n\xff\x01\x02") << QByteArray() << true
        << QByteArray("q1\r\na1\r\n");
    QTest::newRow("an older backup is replaced")
        << "study" << blankInTheMiddle << QByteArray("older") << true << QByteArray("q1\r\na1\r\n");
    QTest::newRow("whole file") << "study" << QByteArray("q1\na1\n") << QByteArray() << false
                                << QByteArray("q1\r\na1\r\n");
    QTest::newRow("only empty lines after the cards")
        << "learnt" << QByteArray("q1\r\na1\r\n\r\n\r\n") << QByteArray() << false
        << QByteArray("q1\r\na1\r\n");
    QTest::newRow("a whole file leaves an older backup alone")
        << "study" << QByteArray("q1\na1\n") << QByteArray("older") << false
        << QByteArray("q1\r\na1\r\n");
}

void ListFilesTest::close_listFile_keptAsideOnlyWhenNotReadWhole() {
    QFETCH(QString, name);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, olderBackup);
    QFETCH(bool, keptAside);
    QFETCH(QByteArray, written);
    FormFixture fx;
    const QString backup = name + ".bak";
    fx.writeFile(name, before);
    if (!olderBackup.isEmpty())
        fx.writeFile(backup, olderBackup);
    forms::TForm1& f = fx.start();
    // Nothing changes at start-up: no message, no file moved.
    QVERIFY(fx.errors.isEmpty());
    QCOMPARE(QFile::exists(fx.path(backup)), !olderBackup.isEmpty());
    QVERIFY(f.close());
    QVERIFY(fx.errors.isEmpty());
    QCOMPARE(fx.readFile(name), written);
    if (keptAside)
        QCOMPARE(fx.readFile(backup), before);
    else if (olderBackup.isEmpty())
        QVERIFY(!QFile::exists(fx.path(backup)));
    else
        QCOMPARE(fx.readFile(backup), olderBackup);
}

void ListFilesTest::close_studyIsAFolder_movesItAsideAndWritesTheList() {
    FormFixture fx;
    QVERIFY(QDir(fx.dir.path()).mkpath("study/inside"));
    forms::TForm1& f = fx.start();
    QVERIFY(fx.errors.isEmpty());
    fx.setCards({{"q", "a"}});
    QVERIFY(f.close());
    QVERIFY(fx.errors.isEmpty());
    QCOMPARE(fx.readFile("study"), QByteArray("q\r\na\r\n"));
    QVERIFY(QFileInfo(fx.path("study.bak/inside")).isDir());
}

void ListFilesTest::close_againAfterAFailedWrite_doesNotMoveTheNewFileAside() {
    FormFixture fx;
    const QByteArray before = "q1\r\na1\r\n\r\nq2\r\na2\r\n";
    fx.writeFile("study", before);
    forms::TForm1& f = fx.start();
    f.show();
    // learnt cannot be written: the close moves study aside and writes it, then fails.
    QVERIFY(QDir(fx.dir.path()).mkdir("learnt"));
    QVERIFY(!f.close());
    QCOMPARE(fx.errors, QStringList{QStringLiteral("File access denied")});
    QCOMPARE(fx.readFile("study.bak"), before);
    QCOMPARE(fx.readFile("study"), QByteArray("q1\r\na1\r\n"));
    // The next close writes over the study it wrote itself; the backup keeps the old file.
    QVERIFY(QDir(fx.dir.path()).rmdir("learnt"));
    QVERIFY(f.close());
    QCOMPARE(fx.readFile("study.bak"), before);
    QCOMPARE(fx.readFile("study"), QByteArray("q1\r\na1\r\n"));
}

QTEST_MAIN(ListFilesTest)
#include "list_files_test.moc"
