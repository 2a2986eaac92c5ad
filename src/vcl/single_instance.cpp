#include "single_instance.h"

#include "event_guard.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace lexorin::vcl {

namespace {

constexpr char kRequest[] = "activate\n";
constexpr char kReply[] = "ok\n";
// How long a later copy keeps trying to reach the first one, which may be between taking the
// lock and listening.
constexpr int kNotifyMs = 3000;
constexpr int kRetryPauseMs = 50;
// Longest request line a client may send before it is dropped.
constexpr qint64 kMaxRequest = 64;

int msLeft(const QDeadlineTimer& deadline) {
    return static_cast<int>(std::clamp<qint64>(deadline.remainingTime(), 1, kNotifyMs));
}

QString userId() {
#ifdef Q_OS_UNIX
    return QString::number(::getuid());
#else
    return qEnvironmentVariable("USERNAME");
#endif
}

QString sanitised(QString name) {
    for (QChar& c : name) {
        const char16_t u = c.unicode();
        const bool keep = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') ||
                          (u >= u'0' && u <= u'9') || u == u'.' || u == u'_' || u == u'-';
        if (!keep)
            c = QLatin1Char('_');
    }
    return name;
}

QString runtimeDirectory() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir;
}

} // namespace

SingleInstance::SingleInstance(const QString& identity, QObject* parent)
    : QObject(parent), m_name(sanitised(identity + QLatin1Char('-') + userId())) {}

SingleInstance::~SingleInstance() {
    // Stop answering before letting go of the lock, so that a copy that takes the lock next
    // never finds this copy's socket.
    if (m_server)
        m_server->close();
    m_server.reset();
    m_lock.reset();
}

QString SingleInstance::lockPath() const {
    return QDir(runtimeDirectory()).filePath(m_name + QLatin1String(".lock"));
}

QString SingleInstance::socketPath() const {
    return QDir(runtimeDirectory()).filePath(m_name + QLatin1String(".socket"));
}

bool SingleInstance::claim() {
    if (m_lock)
        return true;
    auto lock = std::make_unique<QLockFile>(lockPath());
    // A lock is stale only when its process is gone, never because of its age: the first copy
    // holds it for as long as it runs.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        notifyRunning();
        return false;
    }
    m_lock = std::move(lock);

    // A socket left behind by a copy that crashed would make listening fail.
    const QString path = socketPath();
    QLocalServer::removeServer(path);
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        // Still the only copy (the lock says so); later copies just cannot bring it forward.
        qWarning("SingleInstance: cannot listen at %s: %s", qPrintable(path),
                 qPrintable(server->errorString()));
        return true;
    }
    connect(server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection())
            serve(socket);
    });
    m_server = std::move(server);
    return true;
}

// Answers one later copy: a request line "activate" gets "ok" and brings this copy forward.
void SingleInstance::serve(QLocalSocket* socket) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    auto handle = [this, socket] {
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > kMaxRequest)
                socket->abort();
            return;
        }
        const QByteArray request = socket->readLine(kMaxRequest).trimmed();
        if (request == "activate") {
            socket->write(kReply);
            socket->flush();
            if (OnActivateRequest)
                guarded(nullptr, OnActivateRequest);
        }
        socket->disconnectFromServer();
    };
    connect(socket, &QLocalSocket::readyRead, this, handle);
    if (socket->bytesAvailable() > 0)
        handle();
}

// Asks the copy holding the lock to come forward. False when it did not confirm in time: it
// may be hung; this copy ends all the same.
bool SingleInstance::notifyRunning() {
    const QString path = socketPath();
    const QDeadlineTimer deadline(kNotifyMs);
    while (true) {
        QLocalSocket socket;
        socket.connectToServer(path);
        if (socket.waitForConnected(msLeft(deadline))) {
            socket.write(kRequest);
            if (!socket.waitForBytesWritten(msLeft(deadline)))
                return false;
            while (!socket.canReadLine() && socket.waitForReadyRead(msLeft(deadline))) {
            }
            return socket.canReadLine() && socket.readLine().trimmed() == "ok";
        }
        if (deadline.hasExpired())
            return false;
        // Not listening yet (or any more): the holder may still be starting up.
        QThread::msleep(kRetryPauseMs);
        if (deadline.hasExpired())
            return false;
    }
}

} // namespace lexorin::vcl
