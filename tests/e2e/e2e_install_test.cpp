// The installed program: `cmake --install` into a private prefix puts each desktop file in its
// place (validated by the desktop's own tools), the desktop entry makes Lexorin the program of
// the card formats but not of every text file, the manual page renders cleanly, and the installed
// copy keeps its state in the user's data folder even when it may write its own folder (as root
// may write /usr/bin).
#include "program_copy.h"

#include <QImageReader>
#include <QStandardPaths>

#include <csignal>

using lexorin::test::waitUntilListening;

namespace {

constexpr int kRunMs = 60000;
const QString kId = QStringLiteral("org.example.Lexorin");
const QStringList kStateFiles = {"data.dat",     "dir.dat", "learnt",
                                 "position.dat", "speech",  "study"};

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Runs a tool to its end; its output is passed on, so that a failure shows why.
int run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(kRunMs) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

} // namespace

class InstallTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void install_putsEachFileInItsPlace();
    void install_desktopFilesPassTheirValidators();
    void install_manualPageRendersWithoutWarnings();
    void desktopEntry_opensTheCardFormatsButNotEveryTextFile_data();
    void desktopEntry_opensTheCardFormatsButNotEveryTextFile();
    void installedCopy_keepsItsStateInTheDataFolder_data();
    void installedCopy_keepsItsStateInTheDataFolder();

private:
    QTemporaryDir m_prefix;
    QString path(const QString& relative) const { return m_prefix.filePath(relative); }
};

void InstallTest::initTestCase() {
    QVERIFY(m_prefix.isValid());
    QCOMPARE(run(QStringLiteral(LEXORIN_CMAKE),
                 {"--install", QStringLiteral(LEXORIN_BUILD_DIR), "--prefix", m_prefix.path()}),
             0);
}

void InstallTest::install_putsEachFileInItsPlace() {
    QVERIFY(QFileInfo(path("bin/lexorin")).isExecutable());
    for (const QString& file :
         {"share/applications/" + kId + ".desktop", "share/metainfo/" + kId + ".metainfo.xml",
          "share/icons/hicolor/scalable/apps/" + kId + ".svg",
          "share/mime/packages/" + kId + ".xml", QStringLiteral("share/man/man1/lexorin.1.gz")})
        QVERIFY2(QFileInfo(path(file)).isFile(), qPrintable(file));
    // The theme's sizes, drawn from the SVG: each of its size, and not empty.
    for (const int size : {16, 22, 32, 48, 64, 128, 256}) {
        const QString png =
            path(QStringLiteral("share/icons/hicolor/%1x%1/apps/").arg(size) + kId + ".png");
        QImageReader reader(png);
        QCOMPARE(reader.format(), QByteArray("png"));
        const QImage image = reader.read();
        QCOMPARE(image.size(), QSize(size, size));
        QVERIFY2(image.pixelColor(size / 2, size / 2).alpha() > 0, qPrintable(png));
    }
    // Only the program lies in the bin folder.
    QCOMPARE(filesIn(path("bin")), QStringList{"lexorin"});
}

void InstallTest::install_desktopFilesPassTheirValidators() {
    const QString desktopFileValidate = QStandardPaths::findExecutable("desktop-file-validate");
    const QString appstreamcli = QStandardPaths::findExecutable("appstreamcli");
    const QString updateMimeDatabase = QStandardPaths::findExecutable("update-mime-database");
    QVERIFY2(!desktopFileValidate.isEmpty() && !appstreamcli.isEmpty() &&
                 !updateMimeDatabase.isEmpty(),
             "scripts/install-deps installs desktop-file-utils, appstream and shared-mime-info");
    QCOMPARE(run(desktopFileValidate, {path("share/applications/" + kId + ".desktop")}), 0);
    QCOMPARE(run(appstreamcli, {"validate", "--no-net", "--explain",
                                path("share/metainfo/" + kId + ".metainfo.xml")}),
             0);
    // The MIME type the program adds is read without complaint (the tool reports a faulty
    // definition on its error stream only) and gives KVTML files their type.
    QProcess mime;
    mime.start(updateMimeDatabase, {path("share/mime")});
    QVERIFY(mime.waitForFinished(kRunMs));
    const QByteArray complaints = mime.readAllStandardError();
    QVERIFY2(!complaints.contains("Error"), complaints.constData());
    QFile globs(path("share/mime/globs2"));
    QVERIFY(globs.open(QIODevice::ReadOnly));
    QVERIFY(globs.readAll().contains(":application/x-kvtml:*.kvtml\n"));
}

// The page as man shows it: groff reads it (from its installed, compressed form) without a
// single warning, whatever the locale (so the page holds ASCII only).
void InstallTest::install_manualPageRendersWithoutWarnings() {
    const QString gzip = QStandardPaths::findExecutable("gzip");
    const QString groff = QStandardPaths::findExecutable("groff");
    QVERIFY2(!gzip.isEmpty() && !groff.isEmpty(), "scripts/install-deps installs groff-base");
    QProcess unpack;
    QProcess render;
    unpack.setStandardOutputProcess(&render);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C");
    render.setProcessEnvironment(env);
    unpack.start(gzip, {"-dc", path("share/man/man1/lexorin.1.gz")});
    render.start(groff, {"-ww", "-z", "-man"});
    QVERIFY(unpack.waitForFinished(kRunMs) && render.waitForFinished(kRunMs));
    QCOMPARE(unpack.exitCode(), 0);
    QCOMPARE(render.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(render.readAllStandardError()), QString());
}

// Which program the desktop opens a file type with, as `xdg-mime query default` answers on a
// desktop that has only the installed prefix: Lexorin for the card formats it knows by content
// or name, never for plain text, which would make it open every text file and append its lines
// as cards. A dictionary is opened through "Open with", which lists every program.
void InstallTest::desktopEntry_opensTheCardFormatsButNotEveryTextFile_data() {
    QTest::addColumn<QString>("mimeType");
    QTest::addColumn<QString>("program");
    QTest::newRow("KVTML") << "application/x-kvtml" << kId + ".desktop";
    QTest::newRow("tab-separated table") << "text/tab-separated-values" << kId + ".desktop";
    QTest::newRow("comma-separated table") << "text/csv" << kId + ".desktop";
    QTest::newRow("plain text") << "text/plain" << QString();
}

void InstallTest::desktopEntry_opensTheCardFormatsButNotEveryTextFile() {
    QFETCH(QString, mimeType);
    QFETCH(QString, program);
    const QString updateDesktopDatabase = QStandardPaths::findExecutable("update-desktop-database");
    const QString xdgMime = QStandardPaths::findExecutable("xdg-mime");
    QVERIFY2(!updateDesktopDatabase.isEmpty() && !xdgMime.isEmpty(),
             "scripts/install-deps installs desktop-file-utils and xdg-utils");
    QCOMPARE(run(updateDesktopDatabase, {path("share/applications")}), 0);
    // Nothing of this machine's desktop: its programs, its settings and its session are left out.
    QTemporaryDir user;
    QProcessEnvironment env;
    env.insert("PATH", qEnvironmentVariable("PATH"));
    env.insert("HOME", user.path());
    env.insert("XDG_CONFIG_HOME", user.filePath("config"));
    env.insert("XDG_CONFIG_DIRS", user.filePath("config-dirs"));
    env.insert("XDG_DATA_HOME", user.filePath("data"));
    env.insert("XDG_DATA_DIRS", path("share"));
    QProcess query;
    query.setProcessEnvironment(env);
    query.start(xdgMime, {"query", "default", mimeType});
    QVERIFY(query.waitForFinished(kRunMs));
    QCOMPARE(query.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(query.readAllStandardOutput()).trimmed(), program);
}

void InstallTest::installedCopy_keepsItsStateInTheDataFolder_data() {
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("dataHomeSet");
    QTest::addColumn<QString>("stateFolder"); // relative to the prefix
    QTest::newRow("installed, XDG_DATA_HOME") << true << true << "data/lexorin";
    QTest::newRow("installed, HOME only") << true << false << "home/.local/share/lexorin";
    // The same executable without the installation beside it is a portable copy.
    QTest::newRow("a copy elsewhere") << false << true << "elsewhere/bin";
}

void InstallTest::installedCopy_keepsItsStateInTheDataFolder() {
    QFETCH(bool, installed);
    QFETCH(bool, dataHomeSet);
    QFETCH(QString, stateFolder);
    QTemporaryDir runtime;
    QTemporaryDir user;
    QString program = path("bin/lexorin");
    if (!installed) {
        QVERIFY(QDir(user.path()).mkpath("elsewhere/bin"));
        program = user.filePath("elsewhere/bin/lexorin");
        QVERIFY(QFile::copy(path("bin/lexorin"), program));
    }
    QVERIFY(QDir(user.path()).mkpath("home"));
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("HOME", user.filePath("home"));
    if (dataHomeSet)
        env.insert("XDG_DATA_HOME", user.filePath("data"));
    else
        env.remove("XDG_DATA_HOME");
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, {});
    QVERIFY(process.waitForStarted());
    QVERIFY(waitUntilListening(runtime.path()));
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    QVERIFY(process.waitForFinished(kRunMs));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);

    QStringList expected = kStateFiles;
    if (!installed)
        expected.append("lexorin");
    expected.sort();
    QCOMPARE(filesIn(user.filePath(stateFolder)), expected);
    // The installed bin folder never receives state, whoever runs the program.
    QCOMPARE(filesIn(path("bin")), QStringList{"lexorin"});
}

QTEST_GUILESS_MAIN(InstallTest)
#include "e2e_install_test.moc"
