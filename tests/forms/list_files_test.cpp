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
    void close_listOfCardsOfSeveralFiles_writesEveryCard_data();
    void close_listOfCardsOfSeveralFiles_writesEveryCard();
};

// Lists that ordinary commands make of the cards of several files (the learnt cards moved back,
// a dictionary loaded, the same one twice), some ending in a question line with a bare CR: the
// close writes every card and ends.
void ListFilesTest::close_listOfCardsOfSeveralFiles_writesEveryCard_data() {
    QTest::addColumn<QByteArray>("study");
    QTest::addColumn<QByteArray>("learnt");
    QTest::addColumn<int>("loads"); // of dict.txt, after the learnt cards are moved back
    QTest::addColumn<QByteArray>("written");
    const QByteArray two = "q1\r\na1\r\nq2\r\na2\r\n";
    const QByteArray learnt = "l1\r\nla1\r\nl2\r\nla2\r\n";
    QTest::newRow("learnt moved back") << two << learnt << 0 << two + learnt;
    QTest::newRow("a dictionary loaded twice")
        << two << QByteArray() << 2 << two + "d1\r\nda1\r\n" + "d1\r\nda1\r\n";
    QTest::newRow("last question ends in a bare CR")
        << QByteArray("q1\r\na1\r\nq2\r") << QByteArray() << 0
        << QByteArray("q1\r\na1\r\nq2\r\n\r\n");
    QTest::newRow("bare CR, then the learnt cards")
        << QByteArray("q1\r\na1\r\nq2\r") << learnt << 1
        << "q1\r\na1\r\nq2\r\n\r\n" + learnt + "d1\r\nda1\r\n";
}

void ListFilesTest::close_listOfCardsOfSeveralFiles_writesEveryCard() {
    QFETCH(QByteArray, study);
    QFETCH(QByteArray, learnt);
    QFETCH(int, loads);
    QFETCH(QByteArray, written);
    FormFixture fx;
    fx.writeFile("study", study);
    if (!learnt.isEmpty())
        fx.writeFile("learnt", learnt);
    fx.writeFile("dict.txt", "d1\r\nda1\r\n");
    forms::TForm1& f = fx.start();
    if (!learnt.isEmpty())
        f.Mn3MoveClick();
    for (int i = 0; i < loads; ++i) {
        fx.dialogs.push(std::optional<QString>(fx.path("dict.txt")));
        f.Mn3LoadClick();
        f.finishWork();
    }
    // The save command writes the same list.
    fx.dialogs.push(std::optional<QString>(fx.path("saved.txt")));
    f.Mn3SaveClick();
    QCOMPARE(fx.errors, QStringList());
    QCOMPARE(fx.readFile("saved.txt"), written);
    QVERIFY(f.close());
    QCOMPARE(fx.errors, QStringList());
    QCOMPARE(fx.readFile("study"), written);
    QCOMPARE(fx.readFile("learnt"), QByteArray());
}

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
    QCOMPARE(fx.errors, QStringList{fx.writeError("learnt", "это папка")});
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
