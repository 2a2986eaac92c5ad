// The process against hostile surroundings, with the real program: termination requests at bad
// moments, a file size limit, leftovers of interrupted saves and a lock that cannot be taken.
#include "program_copy.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileSystemWatcher>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <memory>

#include <sys/resource.h>

using lexorin::test::ProgramCopy;
using lexorin::test::waitUntilListening;
using lexorin::test::waitUntilStarted;

namespace {

// Generous: the sanitizer build starts and writes several times slower.
constexpr int kStartMs = 60000;
// A process told to end at once has a few seconds to do so.
constexpr int kEndMs = 5000;

// A list of n cards "qK"/"aK" with lines ended by LF alone, and the same list as the program
// writes it (CR LF): a file in the second form has been written by the program.
QByteArray cards(int n, const char* lineEnd) {
    QByteArray bytes;
    for (int i = 1; i <= n; ++i) {
        const QByteArray k = QByteArray::number(i);
        bytes += "q" + k + lineEnd + "a" + k + lineEnd;
    }
    return bytes;
}

// The program running, with its error stream collected (and passed on to ours, so that any
// report in it stays visible).
class Running {
public:
    Running(const ProgramCopy& copy, const QString& runtimeDir, qint64 fileSizeLimit = 0) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", runtimeDir);
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        if (fileSizeLimit > 0) {
            // The limit, and the signal it raises at its default action of killing the process,
            // as any shell with `ulimit -f` would start it.
            m_process.setChildProcessModifier([fileSizeLimit] {
                const rlimit limit{static_cast<rlim_t>(fileSizeLimit),
                                   static_cast<rlim_t>(fileSizeLimit)};
                ::setrlimit(RLIMIT_FSIZE, &limit);
                struct sigaction action = {};
                action.sa_handler = SIG_DFL;
                ::sigaction(SIGXFSZ, &action, nullptr);
            });
        }
        m_process.start(copy.file("lexorin"), {});
    }
    ~Running() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(kEndMs);
        }
        collect();
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

    QProcess& process() { return m_process; }
    void signal(int signalNumber) const {
        ::kill(static_cast<pid_t>(m_process.processId()), signalNumber);
    }
    // Waits until the error stream holds text (the text of an error box the program shows).
    bool waitForError(const QByteArray& text) {
        const QDeadlineTimer deadline(kStartMs);
        while (!collect().contains(text)) {
            if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
                return false;
            m_process.waitForReadyRead(100);
        }
        return true;
    }
    bool waitForEnd(int ms) {
        const bool ended = m_process.waitForFinished(ms);
        collect();
        return ended;
    }

private:
    const QByteArray& collect() {
        const QByteArray more = m_process.readAllStandardError();
        std::fwrite(more.constData(), 1, static_cast<std::size_t>(more.size()), stderr);
        m_errors += more;
        return m_errors;
    }
    QProcess m_process;
    QByteArray m_errors;
};

QStringList allEntries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

} // namespace

class ProcessTest : public QObject {
    Q_OBJECT
private slots:
    void sigterm_whileABigListLoads_closesWithTheShutdownSequence();
    void sizeLimit_firstRequestFailsTheSave_secondEndsWithFilesAsTheyWere_data();
    void sizeLimit_firstRequestFailsTheSave_secondEndsWithFilesAsTheyWere();
    void start_withTheLock_removesInterruptedSavesOnly();
    void start_runtimeFolderIsAFile_reportsTheLockAndEndsNonZero();
    void start_stateFolderHeldByACopyOfAnotherSession_touchesNothingAndEnds();
};

// A close request in the first moments, while a list of 300 000 cards is being read, waits for
// the window and closes it the ordinary way: the process ends normally and the lists are
// written.
void ProcessTest::sigterm_whileABigListLoads_closesWithTheShutdownSequence() {
    constexpr int kCards = 300'000;
    QTemporaryDir runtime;
    ProgramCopy copy;
    copy.write("study", cards(kCards, "\n"));
    // The lock is taken just before the state is read: the request follows as soon as the
    // runtime folder's watcher tells of it (or of the process's end, which fails below).
    QFileSystemWatcher watcher({runtime.path()});
    Running running(copy, runtime.path());
    QVERIFY(running.process().waitForStarted());
    QEventLoop lockTaken;
    connect(&watcher, &QFileSystemWatcher::directoryChanged, &lockTaken, &QEventLoop::quit);
    connect(&running.process(), &QProcess::finished, &lockTaken, &QEventLoop::quit);
    QTimer::singleShot(kStartMs, &lockTaken, &QEventLoop::quit);
    if (allEntries(runtime.path()).isEmpty())
        lockTaken.exec();
    QVERIFY2(!allEntries(runtime.path()).isEmpty(), "the program took no lock");
    running.signal(SIGTERM);

    QVERIFY(running.waitForEnd(kStartMs));
    QCOMPARE(running.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(running.process().exitCode(), 0);
    QVERIFY(copy.read("study") == cards(kCards, "\r\n"));
    QVERIFY(QFile::exists(copy.file("learnt")));
}

void ProcessTest::sizeLimit_firstRequestFailsTheSave_secondEndsWithFilesAsTheyWere_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::newRow("SIGTERM twice") << SIGTERM << SIGTERM;
    QTest::newRow("SIGHUP, then SIGINT") << SIGHUP << SIGINT;
}

// Under a file size limit smaller than the list, a close request makes the save fail and be
// reported, without the process being killed by the limit; the window stays with the error box
// up. A second request, while that box is open, ends the process at once with a non-zero
// status, writing nothing: the files are as they were, and no temporary file is left.
void ProcessTest::sizeLimit_firstRequestFailsTheSave_secondEndsWithFilesAsTheyWere() {
    QFETCH(int, first);
    QFETCH(int, second);
    constexpr qint64 kLimit = 64 * 1024;
    QTemporaryDir runtime;
    ProgramCopy copy;
    const QByteArray study = cards(20'000, "\n");
    QVERIFY(study.size() > 2 * kLimit);
    copy.write("study", study);
    copy.write("learnt", "l\nm\n");
    const QStringList before = allEntries(copy.folder());

    Running running(copy, runtime.path(), kLimit);
    QVERIFY(running.process().waitForStarted());
    QVERIFY(waitUntilListening(runtime.path()));
    running.signal(first);
    QVERIFY(running.waitForError("Lexorin: Не удалось записать файл «" +
                                 QFile::encodeName(copy.folder()) +
                                 "/study»: файл слишком велик."));
    QCOMPARE(running.process().state(), QProcess::Running);
    QCOMPARE(allEntries(copy.folder()), before);

    running.signal(second);
    QVERIFY(running.waitForEnd(kEndMs));
    QCOMPARE(running.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(running.process().exitCode(), 128 + second);
    QCOMPARE(allEntries(copy.folder()), before);
    QVERIFY(copy.read("study") == study);
    QCOMPARE(copy.read("learnt"), QByteArray("l\nm\n"));
}

// The copy that holds the lock removes what interrupted saves left in its state folder, and
// nothing else; a copy sent away by it touches nothing.
void ProcessTest::start_withTheLock_removesInterruptedSavesOnly() {
    QTemporaryDir runtime;
    ProgramCopy first;
    first.write("study", "q\na\n");
    for (const char* name : {".study.Ab12Cd", ".learnt.x1y2z3", ".dir.dat.QwErTy"})
        first.write(name, QByteArray(100'000, 'x'));
    for (const char* name : {".study.bak", ".study.ABCDEFG", "study.Ab12Cd", ".notes.Ab12Cd"})
        first.write(name, "keep");
    QVERIFY(QDir(first.folder()).mkdir(".learnt.folder"));
    const QStringList kept = {".learnt.folder", ".notes.Ab12Cd", ".study.ABCDEFG", ".study.bak",
                              "lexorin",        "study",         "study.Ab12Cd"};

    ProgramCopy second;
    second.write(".study.Zz99Yy", "left by a save of the second copy");
    const QStringList secondBefore = allEntries(second.folder());

    Running running(first, runtime.path());
    QVERIFY(running.process().waitForStarted());
    QVERIFY(waitUntilListening(runtime.path()));
    QTRY_COMPARE_WITH_TIMEOUT(allEntries(first.folder()), kept, kStartMs);
    for (const char* name : {".study.bak", ".study.ABCDEFG", "study.Ab12Cd", ".notes.Ab12Cd"})
        QCOMPARE(first.read(name), QByteArray("keep"));

    Running refused(second, runtime.path());
    QVERIFY(refused.waitForEnd(kStartMs));
    QCOMPARE(refused.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(refused.process().exitCode(), 0);
    QCOMPARE(allEntries(second.folder()), secondBefore);

    running.signal(SIGTERM);
    QVERIFY(running.waitForEnd(kStartMs));
    QCOMPARE(running.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(running.process().exitCode(), 0);
}

// A runtime folder that is a file makes the lock fail. That is no other copy: the failure is
// shown (and written to the error stream) and the program, which has read and written nothing,
// ends with a non-zero status; here a termination request ends it while the box is up.
void ProcessTest::start_runtimeFolderIsAFile_reportsTheLockAndEndsNonZero() {
    QTemporaryDir runtime;
    const QString notAFolder = runtime.filePath("file");
    QFile file(notAFolder);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    ProgramCopy copy;
    copy.write("study", "q\na\n");
    copy.write(".study.Ab12Cd", "left over, but this copy holds no lock");
    const QStringList before = allEntries(copy.folder());

    Running running(copy, notAFolder);
    QVERIFY(running.process().waitForStarted());
    QVERIFY(running.waitForError(QFile::encodeName(notAFolder) + "/"));
    QVERIFY(running.waitForError("(нет такого файла)"));
    QCOMPARE(running.process().state(), QProcess::Running);

    running.signal(SIGTERM);
    QVERIFY(running.waitForEnd(kEndMs));
    QCOMPARE(running.process().exitStatus(), QProcess::NormalExit);
    QVERIFY(running.process().exitCode() != 0);
    QCOMPARE(allEntries(copy.folder()), before);
    QCOMPARE(copy.read("study"), QByteArray("q\na\n"));
}

// Two desktop sessions (two runtime folders, so the single-copy lock does not meet) start the
// same copy of the program. The second finds the state folder held by the first: it says so,
// naming the folder, and ends without touching anything there, not even the first copy's save
// under way; the first copy's close then writes its lists as usual.
void ProcessTest::start_stateFolderHeldByACopyOfAnotherSession_touchesNothingAndEnds() {
    QTemporaryDir firstSession;
    QTemporaryDir secondSession;
    ProgramCopy copy;
    copy.write("study", "q1\r\na1\r\n");
    Running first(copy, firstSession.path());
    QVERIFY(first.process().waitForStarted());
    // Past its start-up, which removes the leftovers of interrupted saves.
    QVERIFY(waitUntilStarted(copy, firstSession.path()));
    copy.write(".study.Ab12Cd", "a save of the first copy under way");
    const QStringList before = allEntries(copy.folder());

    Running second(copy, secondSession.path());
    QVERIFY(second.process().waitForStarted());
    QVERIFY(second.waitForError(QFile::encodeName(copy.folder())));
    QVERIFY(second.waitForError("уже использует другая запущенная копия"));
    second.signal(SIGTERM);
    QVERIFY(second.waitForEnd(kEndMs));
    QVERIFY(second.process().exitCode() != 0);
    QCOMPARE(allEntries(copy.folder()), before);
    QCOMPARE(copy.read(".study.Ab12Cd"), QByteArray("a save of the first copy under way"));

    first.signal(SIGTERM);
    QVERIFY(first.waitForEnd(kStartMs));
    QCOMPARE(first.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(first.process().exitCode(), 0);
    QCOMPARE(copy.read("study"), QByteArray("q1\r\na1\r\n"));
}

QTEST_MAIN(ProcessTest)
#include "e2e_process_test.moc"
