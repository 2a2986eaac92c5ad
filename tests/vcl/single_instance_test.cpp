#include "vcl_tests.h"

#include "vcl/single_instance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <atomic>
#include <latch>
#include <memory>

using namespace lexorin::vcl;

namespace {

// Points the runtime directory at a fresh temporary folder for one test.
class RuntimeDir {
public:
    RuntimeDir() : m_old(qgetenv("XDG_RUNTIME_DIR")) {
        qputenv("XDG_RUNTIME_DIR", m_dir.path().toLocal8Bit());
    }
    ~RuntimeDir() { qputenv("XDG_RUNTIME_DIR", m_old); }
    RuntimeDir(const RuntimeDir&) = delete;
    RuntimeDir& operator=(const RuntimeDir&) = delete;
    QString path() const { return m_dir.path(); }
    bool isValid() const { return m_dir.isValid(); }

private:
    QByteArray m_old;
    QTemporaryDir m_dir;
};

QString uniqueIdentity() {
    return QStringLiteral("Lexorin test ") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Runs `work` on a thread of its own while this thread keeps serving its events (the first
// copy answers from here). Returns false if the thread did not end in time.
template <class F> bool runBesideTheEventLoop(F&& work) {
    std::unique_ptr<QThread> thread(QThread::create(std::forward<F>(work)));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    // finished() is emitted just before the thread winds up.
    return thread->wait(QDeadlineTimer(5000));
}

} // namespace

void VclTests::singleInstanceNames() {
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
    QVERIFY(instance.lockPath() != instance.socketPath());
    // Another identity, another name.
    QVERIFY(SingleInstance(QStringLiteral("Other")).serverName() != name);
}

void VclTests::singleInstanceSecondCopyActivatesTheFirst() {
    RuntimeDir dir;
    QVERIFY(dir.isValid());
    const QString identity = uniqueIdentity();
    SingleInstance first(identity);
    int activations = 0;
    first.OnActivateRequest = [&] { ++activations; };
    QVERIFY(first.claim());
    QVERIFY(QFileInfo::exists(first.lockPath()));
    QVERIFY(first.claim()); // asking again changes nothing

    std::atomic<int> second{-1};
    QVERIFY(runBesideTheEventLoop([&] {
        SingleInstance later(identity);
        second = later.claim() ? 1 : 0;
    }));
    QCOMPARE(second.load(), 0);
    QCOMPARE(activations, 1);
}

void VclTests::singleInstanceLockIsFreedWithTheFirstCopy() {
    RuntimeDir dir;
    QVERIFY(dir.isValid());
    const QString identity = uniqueIdentity();
    auto first = std::make_unique<SingleInstance>(identity);
    QVERIFY(first->claim());
    const QString lock = first->lockPath();
    first.reset();
    QVERIFY(!QFileInfo::exists(lock));

    SingleInstance next(identity);
    int activations = 0;
    next.OnActivateRequest = [&] { ++activations; };
    QVERIFY(next.claim());

    // The new first copy answers later copies as the old one did.
    std::atomic<int> later{-1};
    QVERIFY(runBesideTheEventLoop([&] { later = SingleInstance(identity).claim() ? 1 : 0; }));
    QCOMPARE(later.load(), 0);
    QCOMPARE(activations, 1);
}

void VclTests::singleInstanceTakesOverAStaleLock() {
    RuntimeDir dir;
    QVERIFY(dir.isValid());
    const QString identity = uniqueIdentity();
    SingleInstance instance(identity);

    // The process id of a process that has ended.
    QProcess process;
    process.start(QStringLiteral("true"), {});
    QVERIFY(process.waitForStarted());
    const qint64 deadPid = process.processId();
    QVERIFY(process.waitForFinished());

    // A lock left behind by a copy that crashed, and its socket file.
    QFile lock(instance.lockPath());
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(deadPid) + '\n' + "lexorin\n" +
               QSysInfo::machineHostName().toUtf8() + '\n');
    lock.close();
    QFile socket(instance.socketPath());
    QVERIFY(socket.open(QIODevice::WriteOnly));
    socket.close();

    QVERIFY(instance.claim());
    std::atomic<int> later{-1};
    int activations = 0;
    instance.OnActivateRequest = [&] { ++activations; };
    QVERIFY(runBesideTheEventLoop([&] { later = SingleInstance(identity).claim() ? 1 : 0; }));
    QCOMPARE(later.load(), 0);
    QCOMPARE(activations, 1);
}

void VclTests::singleInstanceNeverStartsBesideAHungCopy() {
    RuntimeDir dir;
    QVERIFY(dir.isValid());
    SingleInstance instance(uniqueIdentity());
    // A live holder of the lock that never listens.
    QLockFile holder(instance.lockPath());
    QVERIFY(holder.tryLock(0));
    QVERIFY(!instance.claim());
}

void VclTests::singleInstanceRaceHasOneWinner() {
    RuntimeDir dir;
    QVERIFY(dir.isValid());
    const QString identity = uniqueIdentity();
    std::atomic<int> winners{0};
    std::latch start(2), done(2);
    auto copy = [&] {
        SingleInstance instance(identity);
        start.arrive_and_wait();
        if (instance.claim())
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
    QCOMPARE(winners.load(), 1);
}
