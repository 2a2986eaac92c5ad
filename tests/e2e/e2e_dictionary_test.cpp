// Dictionaries written by the real program read back identically: the lists are loaded at the
// start and saved at the close with the same routines as the load and save commands, so a list
// that went through one run comes out of the next one byte for byte.
#include "program_copy.h"

using lexorin::test::ProgramCopy;
using lexorin::test::runAndTerminate;

class EndToEndDictionaryTest : public QObject {
    Q_OBJECT
private slots:
    void savedByTheProgram_loadsBackIdentically_data();
    void savedByTheProgram_loadsBackIdentically();
};

void EndToEndDictionaryTest::savedByTheProgram_loadsBackIdentically_data() {
    QTest::addColumn<QByteArray>("given");
    QTest::addColumn<QByteArray>("saved");
    // "дом"/"house", "кот"/"cat" in Windows-1251.
    const QByteArray cp1251 = "\xe4\xee\xec\r\nhouse\r\n\xea\xee\xf2\r\ncat\r\n";
    QTest::newRow("Windows-1251") << cp1251 << cp1251;
    QTest::newRow("LF line ends and no final line end")
        << QByteArray("q1\na1\nq2\na2") << QByteArray("q1\r\na1\r\nq2\r\na2\r\n");
    const QByteArray utf8 = "\xef\xbb\xbf\xe6\x97\xa5\xe6\x9c\xac\r\nJapan\r\n\xd0\xb4\r\nd\r\n";
    QTest::newRow("characters Windows-1251 lacks") << utf8 << utf8;
    QTest::newRow("an empty answer and an odd line")
        << QByteArray("q1\r\n\r\nq2\r\na2\r\nq3") << QByteArray("q1\r\n\r\nq2\r\na2\r\nq3\r\n\r\n");
    QTest::newRow("blanks kept at both ends")
        << QByteArray("  q  \r\n\ta\t\r\n") << QByteArray("  q  \r\n\ta\t\r\n");
}

void EndToEndDictionaryTest::savedByTheProgram_loadsBackIdentically() {
    QFETCH(QByteArray, given);
    QFETCH(QByteArray, saved);
    ProgramCopy copy;
    copy.write("study", given);
    copy.write("learnt", given);
    QVERIFY(runAndTerminate(copy));
    QCOMPARE(copy.read("study"), saved);
    QCOMPARE(copy.read("learnt"), saved);
    QVERIFY(runAndTerminate(copy));
    QCOMPARE(copy.read("study"), saved);
    QCOMPARE(copy.read("learnt"), saved);
}

QTEST_MAIN(EndToEndDictionaryTest)
#include "e2e_dictionary_test.moc"
