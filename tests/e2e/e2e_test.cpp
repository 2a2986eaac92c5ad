// The real program, copied into a private folder and run offscreen, as a user would run it.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {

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
    // Starts a copy of the program with a runtime folder shared by the copies of this test.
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

// The running copy is ready once it listens for later copies.
bool waitUntilListening(const QString& runtimeDir) {
    for (int i = 0; i < 200; ++i) {
        const QDir dir(runtimeDir);
        for (const QFileInfo& entry : dir.entryInfoList(QDir::System | QDir::Files))
            if (!entry.isFile()) // the local socket, beside the regular lock file
                return true;
        QTest::qWait(50);
    }
    return false;
}

} // namespace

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
    QVERIFY(refused->waitForFinished(15000));
    QCOMPARE(refused->exitStatus(), QProcess::NormalExit);
    QCOMPARE(refused->exitCode(), 0);
    QCOMPARE(second.read("study"), QByteArray("q2\na2\n"));
    QCOMPARE(QDir(second.folder()).entryList(QDir::Files), before);

    // The first copy is still running and untouched.
    QCOMPARE(running->state(), QProcess::Running);
    running->terminate();
    QVERIFY(running->waitForFinished(15000));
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
    QVERIFY(p->waitForFinished(15000));
    QCOMPARE(p->exitStatus(), QProcess::NormalExit);
    QCOMPARE(copy.read("study"), QByteArray("q1\r\na1\r\n"));
    QVERIFY(QFile::exists(copy.file("learnt")));
}

QTEST_MAIN(EndToEndTest)
#include "e2e_test.moc"
