#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace lexorin::vcl {

// One running copy per user and desktop. The first copy holds a lock file for its whole life
// and listens on a local socket; a later copy finds the lock held, connects, asks the first
// copy to bring its window to the front, and is told to end. A lock or socket left by a crashed
// copy is taken over; two copies starting at the same moment cannot both become the first.
// The lock and the socket live in $XDG_RUNTIME_DIR (else the temporary folder) under a name
// made of the main window's identity and the user.
class SingleInstance : public QObject {
public:
    explicit SingleInstance(const QString& identity, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this copy is the first (it then listens for later copies). False when another
    // copy runs; that copy has then been asked to come to the front.
    bool claim();

    // Run in the first copy when a later copy asks it to come forward.
    std::function<void()> OnActivateRequest;

    // The socket name and lock path derived from the identity (for tests and diagnostics).
    // serverName() is the identity and the user id with anything but [A-Za-z0-9._-] made '_';
    // the socket listens at socketPath(), next to the lock.
    QString serverName() const { return m_name; }
    QString lockPath() const;
    QString socketPath() const;

private:
    bool notifyRunning();
    void serve(class QLocalSocket* socket);
    QString m_name;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLocalServer> m_server;
};

} // namespace lexorin::vcl
