#pragma once
// The real program, copied into a private folder and run offscreen, as a user would run it.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <csignal>

namespace lexorin::test {

class ProgramCopy {
public:
    ProgramCopy() {
        m_exe = m_folder.filePath("lexorin");
        QFile::copy(QStringLiteral(LEXORIN_EXE), m_exe);
    }
    QString folder() const { return m_folder.path(); }
    QString file(const QString& name) const { return m_folder.filePath(name); }
    void write(const QString& name, const QByteArray& bytes) const {
        QFile f(file(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
    QByteArray read(const QString& name) const {
        QFile f(file(name));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    // Starts a copy of the program with the given runtime folder (copies that share one meet
    // each other's single-copy lock).
    std::unique_ptr<QProcess> start(const QString& runtimeDir) const {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", runtimeDir);
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(m_exe, {});
        return p;
    }

private:
    QTemporaryDir m_folder;
    QString m_exe;
};

// The running copy is ready once it listens for later copies. The wait is generous: under the
// sanitizers and a loaded machine a start takes many times longer.
inline bool waitUntilListening(const QString& runtimeDir) {
    return QTest::qWaitFor(
        [&runtimeDir] {
            const QDir dir(runtimeDir);
            for (const QFileInfo& entry : dir.entryInfoList(QDir::System | QDir::Files))
                if (!entry.isFile()) // the local socket, beside the regular lock file
                    return true;
            return false;
        },
        60000);
}

// The running copy has finished starting (its state folder prepared, the leftovers of interrupted
// saves removed, its window made) once it answers a later copy of its session, which it does from
// its event loop: the later copy asks it to come forward, with no files, and ends.
inline bool waitUntilStarted(const ProgramCopy& copy, const QString& runtimeDir) {
    if (!waitUntilListening(runtimeDir))
        return false;
    auto later = copy.start(runtimeDir);
    return later->waitForFinished(60000) && later->exitStatus() == QProcess::NormalExit &&
           later->exitCode() == 0;
}

// Starts the program in copy, asks it to end with SIGTERM once it runs and waits for it; true
// when it ended normally.
inline bool runAndTerminate(const ProgramCopy& copy) {
    QTemporaryDir runtime;
    auto p = copy.start(runtime.path());
    if (!p->waitForStarted() || !waitUntilListening(runtime.path()))
        return false;
    ::kill(static_cast<pid_t>(p->processId()), SIGTERM);
    return p->waitForFinished(15000) && p->exitStatus() == QProcess::NormalExit;
}

} // namespace lexorin::test
