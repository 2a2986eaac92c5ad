/*
 * Checks the speech-choices record codec and its file. Each of the four choice pairs must encode
 * to a ten-byte record written out as a literal, and must decode back to the same pair. Every
 * damaged or resized input must decode to a default-constructed SpeechChoices. The file functions
 * must round-trip, give the defaults for unreadable paths, and throw FileError on a failed write
 * without touching the file already there.
 */
#include "core/files/file_error.h"
#include "core/state/speech_choices.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

namespace lexorin::core {
namespace {

using namespace std::string_literals;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;

// The four records written out by hand from the documented layout (the checksums by zlib's
// crc32 of their first six bytes), not by the codec.
const std::string kNeither = "LXSP\x01\x00\x03\x50\x24\x6D"s;
const std::string kQuestion = "LXSP\x01\x01\x95\x60\x23\x1A"s;
const std::string kAnswer = "LXSP\x01\x02\x2F\x31\x2A\x83"s;
const std::string kBoth = "LXSP\x01\x03\xB9\x01\x2D\xF4"s;

// One round-trip case: the label used as the test name, the choices, and the exact record they
// must encode to.
struct RecordCase {
    const char* name;
    SpeechChoices choices;
    std::string bytes;
};

// Gives gtest the case's label to print for a parameter in failure messages, instead of a dump of
// the struct.
void PrintTo(const RecordCase& c, std::ostream* os) {
    *os << c.name;
}

class SpeechRecord : public ::testing::TestWithParam<RecordCase> {};

// Checks both directions, so an encoder and decoder that agree with each other but not with the
// literal still fail.
TEST_P(SpeechRecord, EncodesToTheLayoutAndDecodesBack) {
    EXPECT_EQ(encodeSpeechChoices(GetParam().choices), GetParam().bytes);
    EXPECT_EQ(decodeSpeechChoices(GetParam().bytes), GetParam().choices);
}

INSTANTIATE_TEST_SUITE_P(Choices, SpeechRecord,
                         ::testing::Values(RecordCase{"Neither", {false, false}, kNeither},
                                           RecordCase{"Question", {true, false}, kQuestion},
                                           RecordCase{"Answer", {false, true}, kAnswer},
                                           RecordCase{"Both", {true, true}, kBoth}),
                         [](const auto& info) { return std::string(info.param.name); });

// Bytes that are not a whole, undamaged record: each would say "both" if it were read loosely
// (the flags byte is 3 wherever there is one), and each gives the defaults.
struct DamageCase {
    const char* name;
    std::string bytes;
};

void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

// Takes the record by value, so the shared constants stay intact and each case gets its own
// altered copy.
std::string withByte(std::string bytes, std::size_t at, char value) {
    bytes[at] = value;
    return bytes;
}

class SpeechRecordDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(SpeechRecordDamage, GivesTheDefaults) {
    EXPECT_EQ(decodeSpeechChoices(GetParam().bytes), SpeechChoices{});
}

// Length matters as much as content. CutShort keeps nine of the ten bytes, and Grown and Doubled
// add bytes after a whole record. AllOnes and Zeros are exactly kSpeechRecordSize long, so only
// their content can reject them.
INSTANTIATE_TEST_SUITE_P(
    Hostile, SpeechRecordDamage,
    ::testing::Values(DamageCase{"Empty", ""}, DamageCase{"CutShort", kBoth.substr(0, 9)},
                      DamageCase{"OnlyTheChoices", "LXSP\x01\x03"s},
                      DamageCase{"Grown", kBoth + "\0"s}, DamageCase{"Doubled", kBoth + kBoth},
                      DamageCase{"OtherMagic", withByte(kBoth, 0, 'l')},
                      DamageCase{"OtherVersion", withByte(kBoth, 4, '\x02')},
                      DamageCase{"VersionZero", withByte(kBoth, 4, '\x00')},
                      // The checksum of "LXSP\x01\x07", so that only the unknown bit is wrong.
                      DamageCase{"UnknownBitWithItsChecksum", "LXSP\x01\x07\xA0\xC5\x40\xF3"s},
                      DamageCase{"FlagsChangedChecksumNot", withByte(kNeither, 5, '\x03')},
                      DamageCase{"ChecksumChanged", withByte(kBoth, 9, '\x00')},
                      DamageCase{"AllOnes", std::string(kSpeechRecordSize, '\xFF')},
                      DamageCase{"Zeros", std::string(kSpeechRecordSize, '\0')}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The file

class SpeechFile : public ::testing::Test {
protected:
    TempDir m_dir;
};

// The second write replaces the first, and reading it back shows no trace of the earlier choices.
TEST_F(SpeechFile, WrittenAndReadBack) {
    writeSpeechFile(m_dir / "speech", {true, false});
    EXPECT_EQ(readFile(m_dir / "speech"), kQuestion);
    EXPECT_EQ(readSpeechFile(m_dir / "speech"), (SpeechChoices{true, false}));
    writeSpeechFile(m_dir / "speech", {false, true});
    EXPECT_EQ(readSpeechFile(m_dir / "speech"), (SpeechChoices{false, true}));
}

// A missing file and a folder at the path both read as the defaults instead of throwing.
TEST_F(SpeechFile, MissingFolderOrLongerFileGiveTheDefaults) {
    EXPECT_EQ(readSpeechFile(m_dir / "speech"), SpeechChoices{});
    std::filesystem::create_directory(m_dir / "speech");
    EXPECT_EQ(readSpeechFile(m_dir / "speech"), SpeechChoices{});
    // A whole record followed by anything is not the record.
    writeFile(m_dir / "grown", kBoth + std::string(1 << 20, 'x'));
    EXPECT_EQ(readSpeechFile(m_dir / "grown"), SpeechChoices{});
}

// Two targets fail: a path under a missing folder and a path that is a folder. Both must throw,
// and the file written first must still hold its choices.
TEST_F(SpeechFile, FailedWriteThrowsAndKeepsThePreviousFile) {
    writeSpeechFile(m_dir / "speech", {true, true});
    EXPECT_THROW(writeSpeechFile(m_dir / "missing" / "speech", {true, true}), FileError);
    std::filesystem::create_directory(m_dir / "taken");
    EXPECT_THROW(writeSpeechFile(m_dir / "taken", {false, false}), FileError);
    EXPECT_EQ(readSpeechFile(m_dir / "speech"), (SpeechChoices{true, true}));
}

} // namespace
} // namespace lexorin::core
