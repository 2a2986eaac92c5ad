// The settings and window records with the real program: a first run that changes nothing
// writes the design values, and a start from those files comes back to the same state.
#include "program_copy.h"

#include <csignal>

using lexorin::test::ProgramCopy;
using lexorin::test::waitUntilListening;

namespace {

std::uint32_t u32(const QByteArray& bytes, int at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

std::int32_t i32(const QByteArray& bytes, int at) {
    return static_cast<std::int32_t>(u32(bytes, at));
}

std::uint8_t u8(const QByteArray& bytes, int at) {
    return static_cast<std::uint8_t>(bytes[at]);
}

// A font record's face name: a length byte, then the characters.
QByteArray faceName(const QByteArray& bytes, int font) {
    return bytes.mid(font + 13, u8(bytes, font + 12));
}

// Runs the copy until it is ready, then closes it as the system asks a program to end.
bool runAndClose(const ProgramCopy& copy) {
    QTemporaryDir runtime;
    auto p = copy.start(runtime.path());
    if (!p->waitForStarted() || !waitUntilListening(runtime.path()))
        return false;
    ::kill(static_cast<pid_t>(p->processId()), SIGTERM);
    return p->waitForFinished(15000) && p->exitStatus() == QProcess::NormalExit &&
           p->exitCode() == 0;
}

} // namespace

class EndToEndSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void firstRun_changeNothing_writesTheDesignValues();
    void secondRun_fromTheWrittenFiles_writesTheSameBytes();
};

void EndToEndSettingsTest::firstRun_changeNothing_writesTheDesignValues() {
    ProgramCopy copy;
    QVERIFY(runAndClose(copy));

    const QByteArray data = copy.read("data.dat");
    QCOMPARE(data.size(), 1168);
    // Colours: red in the low byte, blue in the third.
    QCOMPARE(u32(data, 0), 0x000000u);  // question background: black
    QCOMPARE(u32(data, 4), 0x400000u);  // answer background: dark blue
    QCOMPARE(u32(data, 8), 0xFFFFFFu);  // indicators: white
    QCOMPARE(u32(data, 12), 0x400040u); // settings background: dark purple
    QCOMPARE(u32(data, 16), 0xC0C0C0u); // to-learn list: silver
    QCOMPARE(u32(data, 20), 0xC0C0C0u); // learnt list: silver
    QCOMPARE(i32(data, 24), 3000);
    QCOMPARE(i32(data, 28), 3000);
    QCOMPARE(i32(data, 32), 8);
    QCOMPARE(i32(data, 36), 8);
    // Question first, answer first, at random, add at top, add at end, pause, indicators.
    QCOMPARE(data.mid(40, 8), QByteArray("\0\0\1\0\1\1\1\0", 8));

    struct DesignFont {
        int at;
        std::uint8_t charset;
        std::uint32_t colour;
        QByteArray name;
        int size;
    };
    const DesignFont fonts[] = {
        {48, 204, 0xFFFFFF, "Bookman Old Style", 36},
        {328, 204, 0x00FFFF, "Bookman Old Style", 36},
        {608, 1, 0x000000, "MS Sans Serif", 9},
        {888, 1, 0x000000, "MS Sans Serif", 9},
    };
    for (const DesignFont& font : fonts) {
        QCOMPARE(u8(data, font.at), font.charset);
        QCOMPARE(u32(data, font.at + 4), font.colour);
        // The height in pixels for the size at the screen's resolution: negative, and more
        // pixels than points on any screen of at least 72 pixels per inch.
        QVERIFY(i32(data, font.at + 8) <= -font.size);
        QCOMPARE(faceName(data, font.at), font.name);
        QCOMPARE(u8(data, font.at + 268), std::uint8_t{0});
        QCOMPARE(i32(data, font.at + 272), font.size);
        QCOMPARE(u8(data, font.at + 276), std::uint8_t{0});
    }

    const QByteArray position = copy.read("position.dat");
    QCOMPARE(position.size(), 24);
    QCOMPARE(i32(position, 0), 66);  // top
    QCOMPARE(i32(position, 4), 72);  // left
    QCOMPARE(i32(position, 8), 651); // width
    QCOMPARE(i32(position, 12), 438);
    QCOMPARE(u8(position, 16), std::uint8_t{0});
    QCOMPARE(i32(position, 20), 55); // the entry panel's height

    QCOMPARE(copy.read("dir.dat"), QByteArray("\r\n\r\n"));
    // Both sides silent, the record's checksum as zlib's crc32 gives it.
    QCOMPARE(copy.read("speech"), QByteArray("LXSP\x01\x00\x03\x50\x24\x6D", 10));
}

void EndToEndSettingsTest::secondRun_fromTheWrittenFiles_writesTheSameBytes() {
    ProgramCopy copy;
    QVERIFY(runAndClose(copy));
    const QStringList files = {"data.dat", "position.dat", "dir.dat", "speech"};
    QList<QByteArray> first;
    for (const QString& file : files)
        first << copy.read(file);
    // The second run reads and applies every file, then writes them again from what it shows.
    QVERIFY(runAndClose(copy));
    for (int i = 0; i < files.size(); ++i)
        QCOMPARE(copy.read(files[i]), first[i]);
}

QTEST_MAIN(EndToEndSettingsTest)
#include "e2e_settings_test.moc"
