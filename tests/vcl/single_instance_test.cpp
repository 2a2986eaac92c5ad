
/*
 * Checks the guard that lets one copy run at a time: SingleInstance claims a lock file and a local
 * socket for an identity in the runtime folder, and the first claimer gets ClaimOutcome::First and
 * serves requests. A later claim with the same identity hands its file list to the first copy's
 * OnActivateRequest and gets AnotherCopy. RuntimeDir points XDG_RUNTIME_DIR at a fresh folder for
 * each test. The first copy answers from this thread's event loop, so later copies claim on a
 * worker thread through runBesideTheEventLoop.
 */
#include "vcl/single_instance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <atomic>
#include <cerrno>
#include <latch>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

class SingleInstanceTest : public QObject {
    Q_OBJECT

private slots:
    // Single instance
    void singleInstance_anyKey_safeNames();
    void singleInstance_secondCopy_activatesTheFirst();
    void singleInstance_filesGiven_handedToTheFirst_data();
    void singleInstance_filesGiven_handedToTheFirst();
    void singleInstance_noRequest_ignored_data();
    void singleInstance_noRequest_ignored();
    void singleInstance_firstCopyEnds_lockFreed();
    void singleInstance_staleLock_takenOver();
    void singleInstance_hungCopy_neverStartsBeside();
    void singleInstance_race_hasOneWinner();
    void singleInstance_lockTrouble_outcomeAndReason_data();
    void singleInstance_lockTrouble_outcomeAndReason();
};

using namespace lexorin::vcl;

namespace {

// Points the runtime directory at a fresh temporary folder for one test.
class RuntimeDir {
public:
    // m_old is read before m_dir exists, and m_dir creates the folder as it is constructed, so its
    // path is ready when the body sets the variable.
    RuntimeDir() : m_old(qgetenv("XDG_RUNTIME_DIR")) {
        qputenv("XDG_RUNTIME_DIR", m_dir.path().toLocal8Bit());
    }
    // Puts back the value read at construction; m_dir, destroyed after this body, then removes the
    // folder.
    ~RuntimeDir() { qputenv("XDG_RUNTIME_DIR", m_old); }
    // Copies are deleted, so only one object restores the variable.
    RuntimeDir(const RuntimeDir&) = delete;
    RuntimeDir& operator=(const RuntimeDir&) = delete;
    QString path() const { return m_dir.path(); }
    bool isValid() const { return m_dir.isValid(); }

private:
    QByteArray m_old;
    QTemporaryDir m_dir;
};

} // namespace

namespace lexorin::vcl {
// Readable outcomes in failure messages.
char* toString(ClaimOutcome outcome) {
    // QTest uses this overload to print ClaimOutcome values in QCOMPARE failures and frees the
    // result with delete[], which is why every branch returns a qstrdup copy.
    switch (outcome) {
    case ClaimOutcome::First:
        return qstrdup("First");
    case ClaimOutcome::AnotherCopy:
        return qstrdup("AnotherCopy");
    case ClaimOutcome::Failed:
        return qstrdup("Failed");
    }
    // Reached only for a value outside the three enumerators.
    return qstrdup("?");
}
} // namespace lexorin::vcl

namespace {

// A fresh UUID on each call, so no two tests share names.
QString uniqueIdentity() {
    return QStringLiteral("Lexorin test ") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Runs `work` on a thread of its own while this thread keeps serving its events (the first
// copy answers from here). Returns false if the thread did not end in time.
template <class F> bool runBesideTheEventLoop(F&& work) {
    // QThread::create wraps the callable; the unique_ptr deletes the thread object when this
    // function returns.
    std::unique_ptr<QThread> thread(QThread::create(std::forward<F>(work)));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    // Caps the wait at 20 s, so the loop ends even if the work never finishes.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    thread->start();
    // Serves this thread's events, so the first copy living here can accept and answer the
    // worker's connection.
    loop.exec();
    // finished() is emitted just before the thread winds up.
    return thread->wait(QDeadlineTimer(5000));
}

} // namespace

// The identity holds spaces, a slash, Cyrillic letters and a colon; the name may use only the
// listed characters, each of the three characters after "Lexorin" becomes an underscore, and the
// name is longer than the identity plus one character.
void SingleInstanceTest::singleInstance_anyKey_safeNames() {
    RuntimeDir dir;
    QVERIFY(dir.isValid());
    SingleInstance instance(QStringLiteral("Lexorin / Главное окно:1"));
    const QString name = instance.serverName();
    QVERIFY2(QRegularExpression(QStringLiteral("^[A-Za-z0-9._-]+$")).match(name).hasMatch(),
             qPrintable(name));
    QVERIFY(name.startsWith(QStringLiteral("Lexorin___")));
    QVERIFY(name.size() > QStringLiteral("Lexorin / Главное окно:1-").size());
    QCOMPARE(QFileInfo(instance.lockPath()).absolutePath(), QDir(dir.path()).absolutePath());
    QCOMPARE(QFileInfo(instance.socketPath()).absolutePath(), QDir(dir.path()).absolutePath());
    // Lock and socket sit in the same runtime folder under different names.
    QVERIFY(instance.lockPath() != instance.socketPath());
    // Another identity, another name.
    QVERIFY(SingleInstance(QStringLiteral("Other")).serverName() != name);
}

// A repeated claim on the same object stays First and brings no activation; only the other copy's
// claim brings one, so activations ends at 1.
void SingleInstanceTest::singleInstance_secondCopy_activatesTheFirst() {
    RuntimeDir dir;
    QVERIFY(dir.isValid());
    const QString identity = uniqueIdentity();
    SingleInstance first(identity);
    int activations = 0;
    first.OnActivateRequest = [&](const QStringList&) { ++activations; };
    QCOMPARE(first.claim(), ClaimOutcome::First);
    QVERIFY(QFileInfo::exists(first.lockPath()));
    QCOMPARE(first.claim(), ClaimOutcome::First); // asking again changes nothing

    // Atomic because the worker writes it while this thread reads it; Failed remains if the worker
    // never assigns.
    std::atomic<ClaimOutcome> second{ClaimOutcome::Failed};
    QVERIFY(runBesideTheEventLoop([&] { second = SingleInstance(identity).claim(); }));
    QCOMPARE(second.load(), ClaimOutcome::AnotherCopy);
    QCOMPARE(activations, 1);
}

// Rows with spaces, a line end, a literal %25, a leading space, Cyrillic and a duplicate check
// that the list arrives exactly as given, in order and undecoded.
void SingleInstanceTest::singleInstance_filesGiven_handedToTheFirst_data() {
    QTest::addColumn<QStringList>("files");
    QTest::newRow("none") << QStringList{};
    QTest::newRow("one") << QStringList{"/home/u/words.txt"};
    QTest::newRow("in their order") << QStringList{"/b/2.txt", "/a/1.txt", "/c/3.txt"};
    QTest::newRow("spaces, line ends and percent signs") << QStringList{
        "/home/u/my words.txt", "/tmp/two\nlines.txt", "/tmp/100%25 done.csv", " /leading space"};
    QTest::newRow("Cyrillic") << QStringList{"/home/u/Словари/английский.txt"};
    QTest::newRow("the same file twice") << QStringList{"/a.txt", "/a.txt"};
}

void SingleInstanceTest::singleInstance_filesGiven_handedToTheFirst() {
    QFETCH(QStringList, files);
    RuntimeDir dir;
    QVERIFY(dir.isValid());
    const QString identity = uniqueIdentity();
    SingleInstance first(identity);
    QList<QStringList> handed;
    first.OnActivateRequest = [&](const QStringList& received) { handed << received; };
    QCOMPARE(first.claim(), ClaimOutcome::First);

    std::atomic<ClaimOutcome> second{ClaimOutcome::Failed};
    QVERIFY(runBesideTheEventLoop([&] { second = SingleInstance(identity).claim(files); }));
    QCOMPARE(second.load(), ClaimOutcome::AnotherCopy);
    // Exactly one request carries the whole list; for the empty row that is one empty list, so a
    // copy with no files still activates the first.
    QCOMPARE(handed, QList<QStringList>{files});
}

void SingleInstanceTest::singleInstance_noRequest_ignored_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("another word") << QByteArray("activated /a.txt\n");
    QTest::newRow("empty line") << QByteArray("\n");
}

// A line from a client that is no request brings nothing forward and opens nothing.
void SingleInstanceTest::singleInstance_noRequest_ignored() {
    QFETCH(QByteArray, bytes);
    RuntimeDir dir;
    QVERIFY(dir.isValid());
    SingleInstance first(uniqueIdentity());
    int activations = 0;
    first.OnActivateRequest = [&](const QStringList&) { ++activations; };
    QCOMPARE(first.claim(), ClaimOutcome::First);

    // Stays empty unless the first copy writes something back before closing.
    QByteArray answer;
    // Talks to the first copy over a plain QLocalSocket, so the row's bytes go out unchanged.
    QVERIFY(runBesideTheEventLoop([&] {
        QLocalSocket socket;
        socket.connectToServer(first.socketPath());
        if (!socket.waitForConnected(5000))
            return;
        socket.write(bytes);
        socket.waitForBytesWritten(5000);
        // The first copy ends the connection once it has judged the line.
        socket.waitForDisconnected(5000);
        answer = socket.readAll();
    }));
    // Neither row gets any reply or causes any activation.
    QCOMPARE(answer, QByteArray());
    QCOMPARE(activations, 0);
}

void SingleInstanceTest::singleInstance_firstCopyEnds_lockFreed() {
    RuntimeDir dir;
    QVERIFY(dir.isValid());
    const QString identity = uniqueIdentity();
    auto first = std::make_unique<SingleInstance>(identity);
    QCOMPARE(first->claim(), ClaimOutcome::First);
    const QString lock = first->lockPath();
    // Destroying the first copy removes its lock file.
    first.reset();
    QVERIFY(!QFileInfo::exists(lock));

    SingleInstance next(identity);
    int activations = 0;
    next.OnActivateRequest = [&](const QStringList&) { ++activations; };
    // With the lock gone, a new object with the same identity becomes First.
    QCOMPARE(next.claim(), ClaimOutcome::First);

    // The new first copy answers later copies as the old one did.
    std::atomic<ClaimOutcome> later{ClaimOutcome::Failed};
    QVERIFY(runBesideTheEventLoop([&] { later = SingleInstance(identity).claim(); }));
    QCOMPARE(later.load(), ClaimOutcome::AnotherCopy);
    QCOMPARE(activations, 1);
}

void SingleInstanceTest::singleInstance_staleLock_takenOver() {
    RuntimeDir dir;
    QVERIFY(dir.isValid());
    const QString identity = uniqueIdentity();
    SingleInstance instance(identity);

    // The process id of a process that has ended.
    QProcess process;
    // true exits at once, so once it has finished its pid no longer belongs to this child.
    process.start(QStringLiteral("true"), {});
    QVERIFY(process.waitForStarted());
    const qint64 deadPid = process.processId();
    QVERIFY(process.waitForFinished());

    // A lock left behind by a copy that crashed, and its socket file.
    QFile lock(instance.lockPath());
    QVERIFY(lock.open(QIODevice::WriteOnly));
    // Pid, application name and host name, one per line, in the layout QLockFile reads; the claim
    // has to see the pid as dead and take the lock over.
    lock.write(QByteArray::number(deadPid) + '\n' + "lexorin\n" +
               QSysInfo::machineHostName().toUtf8() + '\n');
    lock.close();
    // An empty file left at the socket's path; the later claim reaches AnotherCopy only if the new
    // first copy serves at that path anyway.
    QFile socket(instance.socketPath());
    QVERIFY(socket.open(QIODevice::WriteOnly));
    socket.close();

    QCOMPARE(instance.claim(), ClaimOutcome::First);
    std::atomic<ClaimOutcome> later{ClaimOutcome::Failed};
    int activations = 0;
    // Set after claiming; requests are handled only once this thread runs its event loop below.
    instance.OnActivateRequest = [&](const QStringList&) { ++activations; };
    QVERIFY(runBesideTheEventLoop([&] { later = SingleInstance(identity).claim(); }));
    QCOMPARE(later.load(), ClaimOutcome::AnotherCopy);
    QCOMPARE(activations, 1);
}

void SingleInstanceTest::singleInstance_hungCopy_neverStartsBeside() {
    RuntimeDir dir;
    QVERIFY(dir.isValid());
    SingleInstance instance(uniqueIdentity());
    // A live holder of the lock that never listens.
    QLockFile holder(instance.lockPath());
    QVERIFY(holder.tryLock(0));
    // QLockFile holds the lock from this very process, so its pid is alive, yet nothing listens on
    // the socket; the claim still answers AnotherCopy instead of First.
    QCOMPARE(instance.claim(), ClaimOutcome::AnotherCopy);
}

void SingleInstanceTest::singleInstance_race_hasOneWinner() {
    RuntimeDir dir;
    QVERIFY(dir.isValid());
    const QString identity = uniqueIdentity();
    std::atomic<int> winners{0};
    // start makes both threads claim at the same moment; done keeps both instances until both
    // claims have returned, because a winner destroyed early would free the lock for the other.
    std::latch start(2), done(2);
    auto copy = [&] {
        SingleInstance instance(identity);
        start.arrive_and_wait();
        if (instance.claim() == ClaimOutcome::First)
            ++winners;
        // Both copies stay alive until both have decided.
        done.arrive_and_wait();
    };
    std::unique_ptr<QThread> a(QThread::create(copy));
    std::unique_ptr<QThread> b(QThread::create(copy));
    a->start();
    b->start();
    QVERIFY(a->wait(20000));
    QVERIFY(b->wait(20000));
    // Exactly one of the two simultaneous claims wins.
    QCOMPARE(winners.load(), 1);
}

// The lock column chooses what is placed at the lock path or the runtime folder before claiming;
// reason is text the error message has to contain.
void SingleInstanceTest::singleInstance_lockTrouble_outcomeAndReason_data() {
    QTest::addColumn<QString>("lock");
    QTest::addColumn<ClaimOutcome>("outcome");
    QTest::addColumn<QString>("reason");

    QTest::newRow("free") << "none" << ClaimOutcome::First << QString();
    // An empty file that nobody holds counts as left over and is taken.
    QTest::newRow("empty lock left by a crash") << "empty" << ClaimOutcome::First << QString();
    // The same empty file, held with flock by a live descriptor, counts as another copy.
    QTest::newRow("empty lock of a copy still writing it")
        << "empty and held" << ClaimOutcome::AnotherCopy << QString();
    QTest::newRow("folder in the lock's place") << "folder" << ClaimOutcome::Failed << "это папка";
    QTest::newRow("runtime folder is a file")
        << "runtime file" << ClaimOutcome::Failed << "нет такого файла";
    QTest::newRow("runtime folder missing")
        << "runtime missing" << ClaimOutcome::Failed << "нет такого файла";
}

// Only a live copy that holds the lock sends a start away; any other trouble with the lock is
// a failure that says what went wrong, and no lock is left behind by it.
void SingleInstanceTest::singleInstance_lockTrouble_outcomeAndReason() {
    QFETCH(QString, lock);
    QFETCH(ClaimOutcome, outcome);
    QFETCH(QString, reason);
    RuntimeDir dir;
    QVERIFY(dir.isValid());
    // These rows point XDG_RUNTIME_DIR at a plain file or a missing path; RuntimeDir's destructor
    // still restores the value from before the test.
    if (lock == "runtime file") {
        QFile file(dir.path() + "/file");
        QVERIFY(file.open(QIODevice::WriteOnly));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(file.fileName()));
    } else if (lock == "runtime missing") {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path() + "/missing"));
    }
    SingleInstance instance(uniqueIdentity());
    const QByteArray lockPath = QFile::encodeName(instance.lockPath());
    int holder = -1;
    if (lock == "folder") {
        QVERIFY(QDir().mkdir(instance.lockPath()));
    } else if (lock.startsWith("empty")) {
        // O_CLOEXEC keeps the descriptor out of child processes; the file is created empty if it
        // is absent.
        holder = ::open(lockPath.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        QVERIFY(holder >= 0);
        if (lock == "empty and held")
            QCOMPARE(::flock(holder, LOCK_EX | LOCK_NB), 0);
        else
            ::close(holder);
    }

    QCOMPARE(instance.claim(), outcome);
    // Released only after the claim, so the lock was held while the claim ran.
    if (lock == "empty and held")
        ::close(holder);
    if (outcome == ClaimOutcome::Failed) {
        QVERIFY2(instance.errorText().contains(instance.lockPath()),
                 qPrintable(instance.errorText()));
        QVERIFY2(instance.errorText().contains(reason), qPrintable(instance.errorText()));
        // No regular file is left at the lock path; in the folder row the folder remains, which
        // isFile rejects.
        QCOMPARE(QFileInfo(instance.lockPath()).isFile(), false);
    } else {
        QVERIFY(instance.errorText().isEmpty());
    }
    if (outcome == ClaimOutcome::First) {
        qint64 pid = 0;
        // The lock taken is in QLockFile's layout with this process's pid, also in the row where
        // an empty file was already there.
        QVERIFY(QLockFile(instance.lockPath()).getLockInfo(&pid, nullptr, nullptr));
        QCOMPARE(pid, QCoreApplication::applicationPid());
    }
}

QTEST_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
