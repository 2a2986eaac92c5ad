// The files named on the command line as the running copy is handed them: full, clean paths in
// the order given.
#include "forms/command_line.h"

#include <QtTest>

// commandLineFiles takes the whole argument list, program name first, plus the folder relative
// names resolve against. Each row lists only the arguments after the name and the absolute paths
// expected back.
class CommandLineTest : public QObject {
    Q_OBJECT
private slots:
    void commandLineFiles_fullPathsInOrder_data();
    void commandLineFiles_fullPathsInOrder();
};

void CommandLineTest::commandLineFiles_fullPathsInOrder_data() {
    QTest::addColumn<QStringList>("arguments"); // after the program's name
    QTest::addColumn<QStringList>("files");
    QTest::newRow("none") << QStringList{} << QStringList{};
    QTest::newRow("relative, in order") << QStringList{"b.txt", "dicts/a.txt"}
                                        << QStringList{"/home/u/b.txt", "/home/u/dicts/a.txt"};
    QTest::newRow("absolute kept")
        << QStringList{"/srv/words.csv"} << QStringList{"/srv/words.csv"};
    // ../x/./y.kvtml from /home/u gives /home/x/y.kvtml, and /a//b/../c.txt loses the doubled
    // slash and b, giving /a/c.txt.
    QTest::newRow("dots cleaned") << QStringList{"../x/./y.kvtml", "/a//b/../c.txt"}
                                  << QStringList{"/home/x/y.kvtml", "/a/c.txt"};
    QTest::newRow("spaces and Cyrillic")
        << QStringList{"мои слова.txt"} << QStringList{"/home/u/мои слова.txt"};
    // A file URL becomes its local path, with %20 decoded to a space.
    QTest::newRow("a file address")
        << QStringList{"file:///tmp/my%20words.txt"} << QStringList{"/tmp/my words.txt"};
    // A leading dash does not make it an option; it resolves like any relative name.
    QTest::newRow("a name like an option is a file")
        << QStringList{"-words.txt"} << QStringList{"/home/u/-words.txt"};
    QTest::newRow("empty argument skipped")
        << QStringList{"", "a.txt"} << QStringList{"/home/u/a.txt"};
}

void CommandLineTest::commandLineFiles_fullPathsInOrder() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, files);
    // The base folder is passed in, not taken from the process, so the expected paths do not
    // depend on where the test runs.
    QCOMPARE(lexorin::forms::commandLineFiles(QStringList{"/usr/bin/lexorin"} + arguments,
                                              QStringLiteral("/home/u")),
             files);
}

QTEST_MAIN(CommandLineTest)
#include "command_line_test.moc"
