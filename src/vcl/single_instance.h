#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace lexorin::vcl {

// What a start finds when it claims the lock.
enum class ClaimOutcome {
    First,       // this copy holds the lock and listens for later copies
    AnotherCopy, // a live copy holds the lock and has been asked to come to the front
    Failed,      // the lock could not be taken for another reason; SingleInstance::errorText()
};

// One running copy per user and desktop. The first copy holds a lock file for its whole life
// and listens on a local socket; a later copy finds the lock held, connects, asks the first
// copy to bring its window to the front (handing it the files it was given), and is told to end. A
// lock or socket left by a crashed copy is taken over; two copies starting at the same moment
// cannot both become the first. Only a live copy that holds the lock sends a start away: a lock
// that cannot be taken for any other reason (a runtime folder that cannot be written or is no
// folder, a folder in the lock file's place) is a failure with its text, never taken for another
// copy. The lock and the socket live in $XDG_RUNTIME_DIR (when unset, the platform's stand-in, else
// the temporary folder) under a name made of the main window's identity and the user.
class SingleInstance : public QObject {
public:
    explicit SingleInstance(const QString& identity, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock, or finds out who has it. When another copy holds it, that copy is handed
    // `files` (full paths) with the request to come forward. Claiming again after First changes
    // nothing.
    ClaimOutcome claim(const QStringList& files = {});
    // Why the last claim failed, for the user: the lock file and the platform's text.
    QString errorText() const { return m_error; }

    // Run in the first copy when a later copy asks it to come forward, with the files that copy
    // was given (none for a plain start), in their order.
    std::function<void(const QStringList& files)> OnActivateRequest;

    // The socket name and lock path derived from the identity (for tests and diagnostics).
    // serverName() is the identity and the user id with anything but [A-Za-z0-9._-] made '_';
    // the socket listens at socketPath(), next to the lock.
    QString serverName() const { return m_name; }
    QString lockPath() const;
    QString socketPath() const;

private:
    bool notifyRunning(const QStringList& files);
    ClaimOutcome fail(int errnoValue);
    void listen();
    void serve(class QLocalSocket* socket);
    QString m_name;
    QString m_error;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLocalServer> m_server;
};

} // namespace lexorin::vcl
