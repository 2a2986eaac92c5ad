#include "single_instance.h"

#include "event_guard.h"

#include "core/files/file_error.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lexorin::vcl {

namespace {

// The request is one line: "activate", then for each file a space and its path, UTF-8 and
// percent-encoded (so that no path can hold a space or a line end). The answer is "ok".
constexpr char kRequest[] = "activate";
constexpr char kReply[] = "ok\n";
// How long a later copy keeps trying to reach the first one, which may be between taking the
// lock and listening.
constexpr int kNotifyMs = 3000;
constexpr int kRetryPauseMs = 50;
// Longest request line a client may send before it is dropped: room for thousands of paths.
constexpr qint64 kMaxRequest = 4 << 20;
// How long a lock file without a process in it is given to be filled by the copy that created
// it before it counts as left by a crash.
constexpr int kUnreadableLockMs = 1000;

int msLeft(const QDeadlineTimer& deadline) {
    return static_cast<int>(std::clamp<qint64>(deadline.remainingTime(), 1, kNotifyMs));
}

QString userId() {
    return QString::number(::getuid());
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

// The runtime folder the environment names is used as it is, even when it is unusable: the
// failure is then reported, rather than the lock moved to where other copies would not look.
QString runtimeDirectory() {
    const QString named = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!named.isEmpty())
        return named;
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir;
}

// Why the lock file cannot be created, found by trying what the lock does.
int creationError(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno;
    // It can be created now: the failure came and went.
    ::close(fd);
    ::unlink(path.constData());
    return EIO;
}

// Whether a process holds the native lock of the file, as QLockFile's holder does while it
// runs.
bool heldByLiveProcess(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

QByteArray requestLine(const QStringList& files) {
    QByteArray line = kRequest;
    for (const QString& file : files)
        line += ' ' + file.toUtf8().toPercentEncoding();
    return line + '\n';
}

// The files of a request line, or nothing when the line is no request.
std::optional<QStringList> requestedFiles(const QByteArray& line) {
    const QList<QByteArray> words = line.trimmed().split(' ');
    if (words.front() != kRequest)
        return std::nullopt;
    QStringList files;
    for (qsizetype i = 1; i < words.size(); ++i)
        if (!words[i].isEmpty())
            files << QString::fromUtf8(QByteArray::fromPercentEncoding(words[i]));
    return files;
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

ClaimOutcome SingleInstance::claim(const QStringList& files) {
    if (m_lock)
        return ClaimOutcome::First;
    const QString path = lockPath();
    const QByteArray nativePath = QFile::encodeName(path);
    auto lock = std::make_unique<QLockFile>(path);
    // A lock is stale only when its process is gone, never because of its age: the first copy
    // holds it for as long as it runs.
    lock->setStaleLockTime(0);
    const QDeadlineTimer unreadableFor(kUnreadableLockMs);
    bool removedUnreadable = false;
    while (!lock->tryLock(0)) {
        if (lock->error() != QLockFile::LockFailedError)
            return fail(creationError(nativePath));
        // Something holds the lock's name. A lock whose process is gone has been taken over
        // already, so a lock that names a process names a live one: a running copy.
        if (lock->getLockInfo(nullptr, nullptr, nullptr)) {
            notifyRunning(files);
            return ClaimOutcome::AnotherCopy;
        }
        struct stat info {};
        if (::lstat(nativePath.constData(), &info) != 0) {
            if (errno == ENOENT)
                continue; // gone meanwhile
            return fail(errno);
        }
        if (!S_ISREG(info.st_mode))
            return fail(EISDIR);
        // A lock file without a process in it: a copy between creating the file and writing
        // into it, which lasts a moment, or a copy that died right then.
        if (!unreadableFor.hasExpired()) {
            QThread::msleep(kRetryPauseMs);
            continue;
        }
        if (!removedUnreadable && lock->removeStaleLockFile()) {
            removedUnreadable = true;
            continue;
        }
        // Removing takes the file's own lock first, which a live holder keeps while it runs.
        if (!heldByLiveProcess(nativePath))
            return fail(EACCES);
        notifyRunning(files);
        return ClaimOutcome::AnotherCopy;
    }
    m_lock = std::move(lock);
    listen();
    return ClaimOutcome::First;
}

ClaimOutcome SingleInstance::fail(int errnoValue) {
    m_error = QStringLiteral("Не удаётся проверить, не запущена ли уже другая копия программы: "
                             "файл блокировки %1 недоступен (%2).")
                  .arg(QDir::toNativeSeparators(lockPath()), fileErrorReason(errnoValue));
    return ClaimOutcome::Failed;
}

void SingleInstance::listen() {
    // A socket left behind by a copy that crashed would make listening fail.
    const QString path = socketPath();
    QLocalServer::removeServer(path);
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        // Still the only copy (the lock says so); later copies just cannot bring it forward.
        qWarning("SingleInstance: cannot listen at %s: %s", qPrintable(path),
                 qPrintable(server->errorString()));
        return;
    }
    connect(server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection())
            serve(socket);
    });
    m_server = std::move(server);
}

// Answers one later copy: a request line gets "ok" and brings this copy forward with the files
// it names.
void SingleInstance::serve(QLocalSocket* socket) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    auto handle = [this, socket] {
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > kMaxRequest)
                socket->abort();
            return;
        }
        // A line cut at the limit is no request: its last path would be cut as well.
        const QByteArray line = socket->readLine(kMaxRequest + 1);
        const std::optional<QStringList> files =
            line.endsWith('\n') ? requestedFiles(line) : std::nullopt;
        if (files) {
            socket->write(kReply);
            socket->flush();
            if (OnActivateRequest)
                guarded(nullptr, [this, &files] { OnActivateRequest(*files); });
        }
        socket->disconnectFromServer();
    };
    connect(socket, &QLocalSocket::readyRead, this, handle);
    if (socket->bytesAvailable() > 0)
        handle();
}

// Asks the copy holding the lock to come forward with the files. False when it did not confirm in
// time: it may be hung; this copy ends all the same.
bool SingleInstance::notifyRunning(const QStringList& files) {
    const QString path = socketPath();
    const QDeadlineTimer deadline(kNotifyMs);
    while (true) {
        QLocalSocket socket;
        socket.connectToServer(path);
        if (socket.waitForConnected(msLeft(deadline))) {
            socket.write(requestLine(files));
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
