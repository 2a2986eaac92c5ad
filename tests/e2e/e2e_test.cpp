// The single copy and the termination requests, with the real program.
#include "program_copy.h"

#include <csignal>

using lexorin::test::ProgramCopy;
using lexorin::test::waitUntilListening;

class EndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void secondCopy_besideRunningOne_endsWithoutTouchingFiles();
    void sigterm_runsShutdown_writesTheLists();
};

void EndToEndTest::secondCopy_besideRunningOne_endsWithoutTouchingFiles() {
    QTemporaryDir runtime;
    ProgramCopy first;
    first.write("study", "q1\na1\n");
    auto running = first.start(runtime.path());
    QVERIFY(running->waitForStarted());
    QVERIFY(waitUntilListening(runtime.path()));

    // A second copy in another folder, whose files must stay exactly as they are.
    ProgramCopy second;
    second.write("study", "q2\na2\n");
    const QStringList before = QDir(second.folder()).entryList(QDir::Files);
    auto refused = second.start(runtime.path());
    QVERIFY(refused->waitForFinished(60000));
    QCOMPARE(refused->exitStatus(), QProcess::NormalExit);
    QCOMPARE(refused->exitCode(), 0);
    QCOMPARE(second.read("study"), QByteArray("q2\na2\n"));
    QCOMPARE(QDir(second.folder()).entryList(QDir::Files), before);

    // The first copy is still running and untouched.
    QCOMPARE(running->state(), QProcess::Running);
    running->terminate();
    QVERIFY(running->waitForFinished(60000));
    QCOMPARE(running->exitStatus(), QProcess::NormalExit);
    QCOMPARE(running->exitCode(), 0);
}

void EndToEndTest::sigterm_runsShutdown_writesTheLists() {
    QTemporaryDir runtime;
    ProgramCopy copy;
    // Lines ended by LF alone come back with CR LF: proof that the close wrote the file.
    copy.write("study", "q1\na1\n");
    auto p = copy.start(runtime.path());
    QVERIFY(p->waitForStarted());
    QVERIFY(waitUntilListening(runtime.path()));
    ::kill(static_cast<pid_t>(p->processId()), SIGTERM);
    QVERIFY(p->waitForFinished(60000));
    QCOMPARE(p->exitStatus(), QProcess::NormalExit);
    QCOMPARE(p->exitCode(), 0);
    QCOMPARE(copy.read("study"), QByteArray("q1\r\na1\r\n"));
    QVERIFY(QFile::exists(copy.file("learnt")));
}

QTEST_MAIN(EndToEndTest)
#include "e2e_test.moc"
