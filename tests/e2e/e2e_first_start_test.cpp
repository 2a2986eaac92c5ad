// The first start, without a window record, on screens of several sizes and scale factors: the
// window keeps its design bounds where they fit the screen and is otherwise fitted into it, so
// that its title bar and the buttons on it are in reach. The bounds are read from the window
// record that the close writes.
#include "program_copy.h"

#include <QtEndian>

#include <csignal>

using lexorin::test::waitUntilListening;

namespace {

constexpr int kRunMs = 60000;

// Top, Left, Width and Height of a window record, as the program stores them.
QList<int> boundsOf(const QByteArray& record) {
    QList<int> bounds;
    for (int i = 0; i < 4 && record.size() >= 16; ++i)
        bounds << qFromLittleEndian<qint32>(record.constData() + 4 * i);
    return bounds;
}

} // namespace

class FirstStartTest : public QObject {
    Q_OBJECT
private slots:
    void firstStart_designBoundsFittedIntoTheScreen_data();
    void firstStart_designBoundsFittedIntoTheScreen();
};

void FirstStartTest::firstStart_designBoundsFittedIntoTheScreen_data() {
    QTest::addColumn<QSize>("screen"); // in the screen's own pixels
    QTest::addColumn<int>("scale");
    QTest::addColumn<QList<int>>("bounds"); // top, left, width, height in scaled pixels
    QTest::newRow("1024 x 768") << QSize(1024, 768) << 1 << QList<int>{66, 72, 651, 438};
    QTest::newRow("1920 x 1080 at twice the scale")
        << QSize(1920, 1080) << 2 << QList<int>{66, 72, 651, 438};
    // 640 x 450 scaled pixels: too narrow for the design, and its bottom edge below the screen.
    QTest::newRow("1280 x 900 at twice the scale")
        << QSize(1280, 900) << 2 << QList<int>{12, 0, 640, 438};
    // 400 x 300 scaled pixels: smaller than the window's minimum, which still holds.
    QTest::newRow("800 x 600 at twice the scale")
        << QSize(800, 600) << 2 << QList<int>{0, 0, 456, 300};
}

void FirstStartTest::firstStart_designBoundsFittedIntoTheScreen() {
    QFETCH(QSize, screen);
    QFETCH(int, scale);
    QFETCH(QList<int>, bounds);
    lexorin::test::ProgramCopy copy;
    QTemporaryDir runtime;
    // The offscreen platform with one screen of the given size.
    const QString config = copy.file("screen.json");
    copy.write("screen.json",
               QStringLiteral(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": %1, )"
                              R"("height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, )"
                              R"("dpr": 1}]})")
                   .arg(screen.width())
                   .arg(screen.height())
                   .toUtf8());
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config);
    env.insert("QT_SCALE_FACTOR", QString::number(scale));
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(copy.file("lexorin"), {});
    QVERIFY(process.waitForStarted());
    QVERIFY(waitUntilListening(runtime.path()));
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    QVERIFY(process.waitForFinished(kRunMs));
    QCOMPARE(process.exitCode(), 0);

    QCOMPARE(boundsOf(copy.read("position.dat")), bounds);
}

QTEST_GUILESS_MAIN(FirstStartTest)
#include "e2e_first_start_test.moc"
