// The list files with the real program: a list not read to its end survives the close as
// .bak, and a FIFO in the place of a list does not hold up the start.
#include "program_copy.h"

#include <sys/stat.h>

using lexorin::test::ProgramCopy;
using lexorin::test::runAndTerminate;

namespace {

bool isFifo(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}

} // namespace

class EndToEndListFilesTest : public QObject {
    Q_OBJECT
private slots:
    void sigterm_afterShortRead_keepsTheOldStudyAsBak();
    void fifoNamedStudy_startsAndMovesItAside();
};

void EndToEndListFilesTest::sigterm_afterShortRead_keepsTheOldStudyAsBak() {
    ProgramCopy copy;
    // A hand-edited list with a blank line in the middle: reading stops there.
    const QByteArray before = "q1\na1\n\nq2\na2\n";
    copy.write("study", before);
    QVERIFY(runAndTerminate(copy));
    QCOMPARE(copy.read("study.bak"), before);
    QCOMPARE(copy.read("study"), QByteArray("q1\r\na1\r\n"));
    QVERIFY(!QFile::exists(copy.file("learnt.bak")));
}

void EndToEndListFilesTest::fifoNamedStudy_startsAndMovesItAside() {
    ProgramCopy copy;
    QVERIFY(::mkfifo(QFile::encodeName(copy.file("study")).constData(), 0644) == 0);
    // A start that waited for a writer on the FIFO would never take the termination request.
    QVERIFY(runAndTerminate(copy));
    QVERIFY(isFifo(copy.file("study.bak")));
    QVERIFY(QFileInfo(copy.file("study")).isFile());
    QCOMPARE(copy.read("study"), QByteArray());
}

QTEST_MAIN(EndToEndListFilesTest)
#include "e2e_list_files_test.moc"
