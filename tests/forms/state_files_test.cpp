// The state files in the window: the settings record applied at start-up (short, damaged or out
// of range), the window record with the maximized state and the screens, and everything the
// close writes coming back at the next start.
#include "form_fixture.h"
#include "forms/design.h"
#include "settings_fixture.h"

#include <QScreen>
#include <QtTest>

#include <csignal>
#include <limits>

#include <sys/resource.h>

using namespace lexorin;
using lexorin::test::FormFixture;
using namespace lexorin::test;

class StateFilesTest : public QObject {
    Q_OBJECT
private slots:
    void dataFile_outOfRange_clampedIntoRangeInRangeKept_data();
    void dataFile_outOfRange_clampedIntoRangeInRangeKept();
    void dataFile_shortOrMissing_designKeptAndCloseWritesWholeRecord_data();
    void dataFile_shortOrMissing_designKeptAndCloseWritesWholeRecord();
    void dataFile_damagedQuestionFont_appliedAndCodesWrittenBack_data();
    void dataFile_damagedQuestionFont_appliedAndCodesWrittenBack();
    void close_maximized_keepsBoundsReadAtStart_data();
    void close_maximized_keepsBoundsReadAtStart();
    void positionFile_bounds_keptOnAScreenMovedWhenOffAll_data();
    void positionFile_bounds_keptOnAScreenMovedWhenOffAll();
    void positionFile_shortOrMissing_designBoundsKept_data();
    void positionFile_shortOrMissing_designBoundsKept();
    void dataFile_delays_questionAt24AnswerAt28();
    void positionFile_hostileNumbers_windowWhollyOnAScreen_data();
    void positionFile_hostileNumbers_windowWhollyOnAScreen();
    void restart_everythingChanged_comesBackAsLeft();
    void close_settingsWriteFails_previousKeptOthersWrittenSilently();
};

// upDown picks the numeric setting by its 1-based number, and stored is written into the record.
// The rows give the ranges: question delay 50 to 30000, answer delay 0 to 30000, and rotation size
// and repeat limit 1 to 99. Values inside a range are kept as stored, even off the step.
void StateFilesTest::dataFile_outOfRange_clampedIntoRangeInRangeKept_data() {
    QTest::addColumn<int>("upDown");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("applied");
    // clang-format off
    QTest::newRow("question delay below its range") << 1 << 10     << 50;
    QTest::newRow("question delay off the step")    << 1 << 2999   << 2999;
    // 40000 does not fit in 16 signed bits: 40000 − 65536 = −25536, which is below 50 and so is
    // clamped up to 50.
    QTest::newRow("question delay past 16 bits")    << 1 << 40000  << 50; // reads as -25536
    QTest::newRow("question delay above its range") << 1 << 30001  << 30000;
    QTest::newRow("answer delay negative")          << 2 << -1     << 0;
    QTest::newRow("answer delay 0")                 << 2 << 0      << 0;
    QTest::newRow("answer delay at the top")        << 2 << 30000  << 30000;
    QTest::newRow("rotation size 0")                << 3 << 0      << 1;
    QTest::newRow("rotation size most negative")    << 3 << -32768 << 1;
    QTest::newRow("rotation size 100")              << 3 << 100    << 99;
    QTest::newRow("rotation size 55")               << 3 << 55     << 55;
    QTest::newRow("repeat limit -5")                << 4 << -5     << 1;
    QTest::newRow("repeat limit 32767")             << 4 << 32767  << 99;
    QTest::newRow("repeat limit 1")                 << 4 << 1      << 1;
    // clang-format on
}

// The table row gives pointers to members: the record field to overwrite and the form's up-down
// and edit controls. One test body therefore covers all four settings.
void StateFilesTest::dataFile_outOfRange_clampedIntoRangeInRangeKept() {
    QFETCH(int, upDown);
    QFETCH(int, stored);
    QFETCH(int, applied);
    const forms::NumericSetting& row = forms::settingsTable().numerics[upDown - 1];
    core::TSettingsRec rec = designRecord();
    rec.*row.field = stored;
    FormFixture fx;
    fx.writeFile("data.dat", bytesOf(core::encodeSettingsRec(rec)));
    forms::TForm1& f = fx.start();
    // The clamped value must reach both the up-down control and the text of its edit, so the two
    // never disagree.
    QCOMPARE((f.*row.upDown)->position(), applied);
    QCOMPARE((f.*row.edit)->text(), QString::number(applied));
    // Only the two delays drive timers, and each timer's interval must equal the clamped delay.
    if (upDown == 1)
        QCOMPARE(f.Timer1->interval(), applied);
    if (upDown == 2)
        QCOMPARE(f.Timer2->interval(), applied);
    QVERIFY(fx.errors.isEmpty());
}

// A whole settings record is 1168 bytes. The 1167-byte row shows that even one missing byte
// rejects the whole file.
void StateFilesTest::dataFile_shortOrMissing_designKeptAndCloseWritesWholeRecord_data() {
    QTest::addColumn<int>("size"); // -1: no file
    QTest::newRow("missing") << -1;
    QTest::newRow("empty") << 0;
    QTest::newRow("1000 bytes") << 1000;
    QTest::newRow("one byte short") << 1167;
}

// The cut record carries values that differ from the design, so applying any part of it would make
// the first comparison fail.
void StateFilesTest::dataFile_shortOrMissing_designKeptAndCloseWritesWholeRecord() {
    QFETCH(int, size);
    const core::TSettingsRec design = designRecord();
    // A record with other values, cut short: none of them may be applied.
    core::TSettingsRec other = design;
    other.QuestionBackground = core::recColor(255, 0, 0);
    other.RotationSize = 20;
    other.RandomFirst = false;
    other.QuestionFirst = true;
    FormFixture fx;
    if (size >= 0)
        fx.writeFile("data.dat", bytesOf(core::encodeSettingsRec(other)).left(size));
    forms::TForm1& f = fx.start();
    QCOMPARE(forms::CollectSettings(f), design);
    QVERIFY(f.close());
    const QByteArray written = fx.readFile("data.dat");
    // Whatever was read, the close writes a whole record, and that record holds the design values.
    QCOMPARE(written.size(), 1168);
    QCOMPARE(recordIn(written), design);
}

// Offsets are relative to the question font's record. An empty written value skips the byte
// comparison and checks only size, errors and the untouched rest.
void StateFilesTest::dataFile_damagedQuestionFont_appliedAndCodesWrittenBack_data() {
    // Bytes put into the question font's record (at 48 in the settings record), and the bytes
    // the next close writes there; an empty expectation checks only that all went well.
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("written");
    // clang-format off
    QTest::newRow("unknown charset kept")        << 0   << QByteArray("\x4d", 1)         << QByteArray("\x4d", 1);
    QTest::newRow("unknown pitch kept")          << 268 << QByteArray("\x09", 1)         << QByteArray("\x09", 1);
    QTest::newRow("fixed pitch")                 << 268 << QByteArray("\x02", 1)         << QByteArray("\x02", 1);
    // Only the low four style bits survive: 0xff is written back as 0x0f.
    QTest::newRow("every style bit")             << 276 << QByteArray("\xff", 1)         << QByteArray("\x0f", 1);
    // The colour's top byte is cleared on the way back, while its other bytes are kept.
    QTest::newRow("colour with a top byte")      << 4   << QByteArray("\x00\x00\xff\xff", 4) << QByteArray("\x00\x00\xff\x00", 4);
    QTest::newRow("size of 2^31 - 1 points")     << 272 << QByteArray("\xff\xff\xff\x7f", 4) << QByteArray("\x00\x02\x00\x00", 4);
    QTest::newRow("control bytes in the name")   << 12  << QByteArray("\x05\x01\x7f\x1b\x08\xff", 6) << QByteArray();
    QTest::newRow("name of a NUL")               << 12  << QByteArray("\x01\x00", 2)     << QByteArray();
    QTest::newRow("empty name")                  << 12  << QByteArray("\x00", 1)         << QByteArray();
    QTest::newRow("longest name")                << 12  << QByteArray("\xff") + QByteArray(255, '\xc0') << QByteArray("\xff") + QByteArray(255, '\xc0');
    QTest::newRow("size and height zero")        << 8   << QByteArray(268, '\0')         << QByteArray();
    // clang-format on
}

// Patches one field of the question font inside a design record. The window is shown before
// closing, so the font is applied to real widgets and any trouble with it would surface.
void StateFilesTest::dataFile_damagedQuestionFont_appliedAndCodesWrittenBack() {
    QFETCH(int, offset);
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, written);
    constexpr int kQuestionFont = 48;
    QByteArray bytes = bytesOf(core::encodeSettingsRec(designRecord()));
    bytes.replace(kQuestionFont + offset, stored.size(), stored);
    FormFixture fx;
    fx.writeFile("data.dat", bytes);
    forms::TForm1& f = fx.start();
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QVERIFY(f.close());
    QCOMPARE(fx.errors, QStringList());
    const QByteArray after = fx.readFile("data.dat");
    QCOMPARE(after.size(), 1168);
    if (!written.isEmpty())
        QCOMPARE(after.mid(kQuestionFont + offset, written.size()), written);
    // The rest of the record is untouched by a damaged question font.
    QCOMPARE(after.mid(kQuestionFont + 280), bytes.mid(kQuestionFont + 280));
}

void StateFilesTest::close_maximized_keepsBoundsReadAtStart_data() {
    QTest::addColumn<bool>("fileThere");
    QTest::newRow("first run") << false;
    QTest::newRow("bounds read at start") << true;
}

// A maximized close keeps the normal bounds, not the maximized geometry: those read at start, or
// zeros on a first run. Only the maximized flag changes to true. Position records list top first,
// then left, width, height, the maximized flag and the entry panel's height.
void StateFilesTest::close_maximized_keepsBoundsReadAtStart() {
    QFETCH(bool, fileThere);
    const core::TPositionRec read{100, 120, 700, 500, false, 80};
    FormFixture fx;
    if (fileThere)
        fx.writeFile("position.dat", bytesOf(core::encodePositionRec(read)));
    {
        forms::TForm1& f = fx.start();
        f.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTRY_VERIFY(f.isMaximized());
        QVERIFY(f.close());
        // The window is destroyed before the file is read and before the next start, so the two
        // windows never overlap.
        fx.form.reset();
    }
    const core::TPositionRec written = positionIn(fx.readFile("position.dat"));
    const core::TPositionRec expected = fileThere ? core::TPositionRec{100, 120, 700, 500, true, 80}
                                                  : core::TPositionRec{0, 0, 0, 0, true, 55};
    // A position record is always 24 bytes.
    QCOMPARE(fx.readFile("position.dat").size(), 24);
    QVERIFY(written == expected);

    // The next start opens maximized.
    forms::TForm1& again = fx.start();
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QTRY_VERIFY(again.isMaximized());
}

// Bounds that still touch the screen are kept. A window wholly off the screen is moved only along
// the axis it is off, and bounds larger than the desk are cut to the screen's size.
void StateFilesTest::positionFile_bounds_keptOnAScreenMovedWhenOffAll_data() {
    QTest::addColumn<QRect>("stored"); // left, top, width, height as the record holds them
    QTest::addColumn<QRect>("placed"); // the same, of the window as placed
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QTest::newRow("on the screen") << QRect(20, 30, 600, 400) << QRect(20, 30, 600, 400);
    QTest::newRow("partly off the left edge")
        << QRect(-500, 30, 600, 400) << QRect(-500, 30, 600, 400);
    QTest::newRow("wholly off to the left")
        << QRect(screen.left() - 3000, 30, 600, 400) << QRect(screen.left(), 30, 600, 400);
    QTest::newRow("wholly off below") << QRect(20, screen.bottom() + 500, 600, 400)
                                      << QRect(20, screen.bottom() + 1 - 400, 600, 400);
    QTest::newRow("larger than the desk")
        << QRect(20, 30, 2000000000, 2000000000) << QRect(20, 30, screen.width(), screen.height());
}

// The stored width and height are those of the whole frame. That is why the client size plus
// kFrameWidth and kFrameHeight is compared against them.
void StateFilesTest::positionFile_bounds_keptOnAScreenMovedWhenOffAll() {
    QFETCH(QRect, stored);
    QFETCH(QRect, placed);
    FormFixture fx;
    fx.writeFile("position.dat",
                 bytesOf(core::encodePositionRec(
                     {stored.y(), stored.x(), stored.width(), stored.height(), false, 70})));
    forms::TForm1& f = fx.start();
    QCOMPARE(f.pos(), placed.topLeft());
    QCOMPARE(f.width() + forms::kFrameWidth, placed.width());
    QCOMPARE(f.height() + forms::kFrameHeight, placed.height());
    QCOMPARE(f.Panel6->height(), 70);
}

void StateFilesTest::positionFile_shortOrMissing_designBoundsKept_data() {
    QTest::addColumn<int>("size"); // -1: no file
    QTest::newRow("missing") << -1;
    QTest::newRow("empty") << 0;
    QTest::newRow("1 byte") << 1;
    QTest::newRow("one byte short") << 23;
}

// A window record shorter than a whole one is not applied: the window opens where a first start
// opens it, and the entry panel keeps its design height.
void StateFilesTest::positionFile_shortOrMissing_designBoundsKept() {
    QFETCH(int, size);
    FormFixture first;
    const forms::TForm1& design = first.start();
    const QRect designBounds = design.geometry();
    const int designPanel = design.Panel6->height();
    FormFixture fx;
    if (size >= 0)
        fx.writeFile("position.dat",
                     bytesOf(core::encodePositionRec({20, 30, 600, 400, true, 70})).left(size));
    const forms::TForm1& f = fx.start();
    QCOMPARE(f.geometry(), designBounds);
    QVERIFY(!f.isMaximized());
    QCOMPARE(f.Panel6->height(), designPanel);
    // Guards the test itself: if the design panel were already 70, applying the short record would
    // go unnoticed.
    QVERIFY(designPanel != 70);
}

// The question delay is the record's 32 bits at 24, the answer delay those at 28: two different
// values read into their own controls and timers, and written back where they were.
void StateFilesTest::dataFile_delays_questionAt24AnswerAt28() {
    // Writes value as four little-endian bytes at offset. It is used both to plant the delays and
    // to build the expected bytes.
    const auto int32At = [](QByteArray& bytes, int offset, qint32 value) {
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xff);
    };
    QByteArray bytes = bytesOf(core::encodeSettingsRec(designRecord()));
    int32At(bytes, 24, 1250);
    int32At(bytes, 28, 450);
    FormFixture fx;
    fx.writeFile("data.dat", bytes);
    forms::TForm1& f = fx.start();
    QCOMPARE(f.Edit1->text(), QStringLiteral("1250"));
    QCOMPARE(f.Timer1->interval(), 1250);
    QCOMPARE(f.Edit2->text(), QStringLiteral("450"));
    QCOMPARE(f.Timer2->interval(), 450);
    f.UpDown1->setPosition(1400);
    f.UpDown2->setPosition(500);
    QVERIFY(f.close());
    QByteArray expected = bytes;
    int32At(expected, 24, 1400);
    int32At(expected, 28, 500);
    // Comparing in hex shows the exact differing bytes if a delay lands at the other offset.
    QCOMPARE(fx.readFile("data.dat").mid(24, 8).toHex(), expected.mid(24, 8).toHex());
}

// Numbers at the ends of int, which no close writes but a damaged or hostile file holds: the
// window takes at least its minimum size, at most the desk's, and lies wholly on a screen.
void StateFilesTest::positionFile_hostileNumbers_windowWhollyOnAScreen_data() {
    // Extreme ints can overflow sums such as left + width. Whatever is stored, the frame must fit
    // in the primary screen's available area and keep at least the minimum size.
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    QTest::newRow("smallest size") << 20 << 30 << kMin << kMin;
    QTest::newRow("largest corner") << kMax << kMax << 600 << 400;
    QTest::newRow("smallest corner, largest size") << kMin << kMin << kMax << kMax;
    QTest::newRow("largest corner, smallest size") << kMax << kMax << kMin << kMin;
}

void StateFilesTest::positionFile_hostileNumbers_windowWhollyOnAScreen() {
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(int, width);
    QFETCH(int, height);
    FormFixture fx;
    fx.writeFile("position.dat",
                 bytesOf(core::encodePositionRec({top, left, width, height, false, 70})));
    forms::TForm1& f = fx.start();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame(f.x(), f.y(), f.width() + forms::kFrameWidth,
                      f.height() + forms::kFrameHeight);
    // The failure message prints the frame that was actually placed, since the stored numbers
    // alone do not show where it went.
    QVERIFY2(screen.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                    .arg(frame.x())
                                                    .arg(frame.y())
                                                    .arg(frame.width())
                                                    .arg(frame.height())));
    QVERIFY(f.width() >= f.minimumWidth());
    QVERIFY(f.height() >= f.minimumHeight());
}

// Changes every setting, the window's bounds, the panel height and both folders, then collects the
// settings before closing. The restarted window must give back the same record and the same
// geometry.
void StateFilesTest::restart_everythingChanged_comesBackAsLeft() {
    FormFixture fx;
    core::TSettingsRec left;
    {
        forms::TForm1& f = fx.start();
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        changeEverySetting(f);
        f.move(30, 40);
        f.resize(600, 420);
        f.Panel6->resize(f.Panel6->width(), 90);
        f.LoadDir = QStringLiteral("/папка/загрузки");
        f.SaveDir = QStringLiteral("/папка/сохранения");
        left = forms::CollectSettings(f);
        QVERIFY(f.close());
        fx.form.reset();
    }
    forms::TForm1& f = fx.start();
    QCOMPARE(forms::CollectSettings(f), left);
    QCOMPARE(f.pos(), QPoint(30, 40));
    QCOMPARE(f.size(), QSize(600, 420));
    QCOMPARE(f.Panel6->height(), 90);
    QCOMPARE(f.LoadDir, QStringLiteral("/папка/загрузки"));
    QCOMPARE(f.SaveDir, QStringLiteral("/папка/сохранения"));
    // What the controls show follows: the counters hidden, the delays' timers set.
    QVERIFY(f.Lbl333->isHidden());
    // The intervals 50 and 0 and the font family must match what changeEverySetting sets. The
    // timers and fonts have to follow the restored record, not just the controls.
    QCOMPARE(f.Timer1->interval(), 50);
    QCOMPARE(f.Timer2->interval(), 0);
    QCOMPARE(f.Pn1->font().family(), QStringLiteral("DejaVu Sans Mono"));
    QCOMPARE(f.Lb0->font().family(), QStringLiteral("DejaVu Sans Mono"));
    QCOMPARE(fx.errors, QStringList());
}

// A write that fails (here: the file size limit, as a full disk would) is silent; it leaves the
// previous file, and the other state files are still written.
void StateFilesTest::close_settingsWriteFails_previousKeptOthersWrittenSilently() {
    // The previous record has rotation size 20, so a failed write shows up as 20 still on disk
    // after 30 was chosen.
    core::TSettingsRec previous = designRecord();
    previous.RotationSize = 20;
    FormFixture fx;
    fx.writeFile("data.dat", bytesOf(core::encodeSettingsRec(previous)));
    forms::TForm1& f = fx.start();
    f.show();
    QCOMPARE(f.UpDown3->position(), 20);
    f.UpDown3->setPosition(30);
    f.LoadDir = QStringLiteral("/load");

    rlimit saved{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of killing the test
    // process.
    const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // 512 bytes is below the 1168-byte settings record but above the position, folder and speech
    // files, so only the settings write fails.
    limited.rlim_cur = 512;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool closed = f.close();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);

    QVERIFY(closed);
    QCOMPARE(fx.errors, QStringList());
    QCOMPARE(recordIn(fx.readFile("data.dat")).RotationSize, 20);
    QCOMPARE(fx.readFile("position.dat").size(), 24);
    // The folder file holds the load folder, then the empty save folder, each ended by CRLF.
    QCOMPARE(fx.readFile("dir.dat"), QByteArray("/load\r\n\r\n"));
    QCOMPARE(fx.readFile("speech").size(), 10);
    // No temporary file is left behind.
    QCOMPARE(QDir(fx.dir.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"data.dat", "dir.dat", "learnt", "position.dat", "speech", "study"}));
}

QTEST_MAIN(StateFilesTest)
#include "state_files_test.moc"
