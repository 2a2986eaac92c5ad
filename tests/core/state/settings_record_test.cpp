/*
 * Checks the fixed-size binary records for settings, fonts and the window position against byte
 * layouts written out by hand. encodeSettingsRec and decodeSettingsRec are tested as a pair: the
 * design values must give the exact documented bytes, and hand-made buffers show what decoding
 * keeps and what it drops. Further suites cover several rules: up-down positions are kept as
 * signed 16-bit values in 32-bit slots, each flag takes one byte, and buffers shorter than a
 * record are refused. Others cover how face names are converted and cut, and the position record,
 * which stores its integers low byte first.
 */
#include "core/state/settings_record.h"
#include "core/text/cp1251.h"

#include <gtest/gtest.h>

#include <ostream>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace lexorin::core {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

// A buffer of size zero bytes with the given bytes placed at the given offsets: the expected
// records below are written out by hand from the documented layout, not by the codec.
std::string bytesAt(std::size_t size,
                    std::initializer_list<std::pair<std::size_t, std::string_view>> pieces) {
    // Offsets that no piece covers stay zero, which matches the encoder: a default TSettingsRec
    // with one flag set encodes to zeros apart from that flag.
    std::string bytes(size, '\0');
    for (const auto& [offset, piece] : pieces)
        bytes.replace(offset, piece.size(), piece);
    return bytes;
}

TFontRec font(std::uint8_t charset, RecColor color, std::int32_t height, std::string name,
              std::int32_t size) {
    // Pitch and Style keep the values of a default TFontRec; the hand-made test sets them
    // separately.
    TFontRec rec;
    rec.Charset = charset;
    rec.Color = color;
    rec.Height = height;
    rec.Name = std::move(name);
    rec.Size = size;
    return rec;
}

// The look and options the window is designed with, heights as at 120 pixels per inch.
TSettingsRec designSettings() {
    // Fields not set here keep their defaults, which encode as the zero bytes kDesignBytes leaves
    // at the matching offsets, such as QuestionFirst at 40 and AnswerFirst at 41.
    TSettingsRec rec;
    rec.QuestionBackground = recColor(0, 0, 0);
    rec.AnswerBackground = recColor(0, 0, 64);
    rec.IndicatorColor = recColor(255, 255, 255);
    rec.SettingsBackground = recColor(64, 0, 64);
    rec.ToLearnColor = recColor(192, 192, 192);
    rec.LearntColor = recColor(192, 192, 192);
    rec.QuestionDelay = 3000;
    rec.AnswerDelay = 3000;
    rec.RotationSize = 8;
    rec.RepeatLimit = 8;
    rec.RandomFirst = true;
    rec.AddAtEnd = true;
    rec.PauseWhenInactive = true;
    rec.ShowIndicators = true;
    rec.QuestionFont = font(kRussianCharset, recColor(255, 255, 255), -60, "Bookman Old Style", 36);
    rec.AnswerFont = font(kRussianCharset, recColor(255, 255, 0), -60, "Bookman Old Style", 36);
    rec.ToLearnFont = font(kDefaultCharset, recColor(0, 0, 0), -15, "MS Sans Serif", 9);
    // Both grid fonts are then identical, so the bytes at 608 and 888 repeat each other.
    rec.LearntFont = rec.ToLearnFont;
    return rec;
}

// Six colours take bytes 0 to 23, four positions 24 to 39, and seven flag bytes start at 40, with
// 47 unused. Four 280-byte font records follow at 48, 328, 608 and 888, ending at 1168. Within a
// font the charset is at 0, the colour at 4, the height at 8, the name's length byte at 12 with
// its characters after it, and the size at 272. Black colours write nothing, so offset 0 and the
// to-learn font colour stay zero.
const std::string kDesignBytes = bytesAt(1168, {
                                                   {4, "\x00\x00\x40\x00"sv},
                                                   {8, "\xFF\xFF\xFF\x00"sv},
                                                   {12, "\x40\x00\x40\x00"sv},
                                                   {16, "\xC0\xC0\xC0\x00"sv},
                                                   {20, "\xC0\xC0\xC0\x00"sv},
                                                   {24, "\xB8\x0B\x00\x00"sv},
                                                   {28, "\xB8\x0B\x00\x00"sv},
                                                   {32, "\x08\x00\x00\x00"sv},
                                                   {36, "\x08\x00\x00\x00"sv},
                                                   {40, "\x00\x00\x01\x00\x01\x01\x01\x00"sv},
                                                   // question font
                                                   {48, "\xCC"sv},
                                                   {52, "\xFF\xFF\xFF\x00"sv},
                                                   {56, "\xC4\xFF\xFF\xFF"sv},
                                                   {60, "\x11"
                                                        "Bookman Old Style"sv},
                                                   {320, "\x24\x00\x00\x00"sv},
                                                   // answer font
                                                   {328, "\xCC"sv},
                                                   {332, "\xFF\xFF\x00\x00"sv},
                                                   {336, "\xC4\xFF\xFF\xFF"sv},
                                                   {340, "\x11"
                                                         "Bookman Old Style"sv},
                                                   {600, "\x24\x00\x00\x00"sv},
                                                   // to-learn font
                                                   {608, "\x01"sv},
                                                   {616, "\xF1\xFF\xFF\xFF"sv},
                                                   {620, "\x0D"
                                                         "MS Sans Serif"sv},
                                                   {880, "\x09\x00\x00\x00"sv},
                                                   // learnt font
                                                   {888, "\x01"sv},
                                                   {896, "\xF1\xFF\xFF\xFF"sv},
                                                   {900, "\x0D"
                                                         "MS Sans Serif"sv},
                                                   {1160, "\x09\x00\x00\x00"sv},
                                               });

// The bytes are compared one by one so that a failure names the first wrong offset instead of
// printing two 1168-byte strings.
TEST(SettingsRecord, DesignValues_WriteTheDocumentedBytes) {
    const std::string bytes = encodeSettingsRec(designSettings());
    ASSERT_EQ(bytes.size(), 1168u);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(bytes[i], kDesignBytes[i]) << "byte " << i;
}

TEST(SettingsRecord, DesignBytes_ReadBackAsTheDesignValues) {
    EXPECT_EQ(decodeSettingsRec(kDesignBytes), designSettings());
}

// Every reserved byte set, flags that are neither 0 nor 1, positions with high halves that
// disagree with their low ones, a colour with a top byte, codes the program never writes.
TEST(SettingsRecord, HandMadeRecord_DecodesToItsFields) {
    // The length byte at 340 is 255, so all 255 bytes after it make the answer font's name,
    // including the leading zero.
    const std::string answerName = "\x00\x98"s + std::string(253, 'A');
    // Offsets follow kDesignBytes. The top byte of the colour at 4 is kept, and the positions keep
    // only their low 16 bits. Flag bytes of 2 and 0xFF read as true, while byte 47 is ignored. For
    // the font at 48, only the first byte of the charset, pitch (316) and style (324) slots
    // counts.
    const std::string bytes = bytesAt(1168, {
                                                {0, "\x01\x02\x03\x00"sv},
                                                {4, "\x78\x56\x34\xFF"sv},
                                                {24, "\x00\x80\xFF\xFF"sv},
                                                {28, "\x30\x75\x00\x00"sv},
                                                {32, "\x08\x00\x01\x00"sv},
                                                {36, "\xFF\xFF\x00\x00"sv},
                                                {40, "\x00\x02\x00\xFF\x00\x01\x00\x07"sv},
                                                {48, "\x4D\x55\x66\x77"sv},
                                                {52, "\x10\x20\x30\x00"sv},
                                                {56, "\x9C\xFF\xFF\xFF"sv},
                                                {60, "\x05\xD8\xF0\xE8\xF4\xF2garbage"sv},
                                                {316, "\x09\xAA\xBB\xCC"sv},
                                                {320, "\x0C\x00\x00\x00"sv},
                                                {324, "\xF3\x01\x02\x03"sv},
                                                {340, "\xFF"sv},
                                                {341, answerName},
                                                {608, "\x01"sv},
                                                {620, "\x00"
                                                      "ignored"sv},
                                            });
    TSettingsRec expected;
    expected.QuestionBackground = recColor(1, 2, 3);
    expected.AnswerBackground = 0xFF345678;
    expected.QuestionDelay = -32768;
    expected.AnswerDelay = 30000;
    expected.RotationSize = 8;
    expected.RepeatLimit = -1;
    expected.AnswerFirst = true;
    expected.AddAtTop = true;
    expected.PauseWhenInactive = true;
    // Only the five counted bytes after the length byte at 60 make the name; the "garbage" beyond
    // them is dropped, and the five bytes come back as the UTF-8 text given here.
    expected.QuestionFont = font(77, recColor(0x10, 0x20, 0x30), -100, "Шрифт", 12);
    expected.QuestionFont.Pitch = 9;
    expected.QuestionFont.Style = 0xF3;
    // The zero stays inside the name, and byte 0x98 comes back as the two bytes C2 98.
    expected.AnswerFont.Name = "\x00\xC2\x98"s + std::string(253, 'A');
    // Only the charset byte is set for this font; its length byte at 620 is 0, so the bytes after
    // it are ignored and the name stays empty.
    expected.ToLearnFont.Charset = kDefaultCharset;
    EXPECT_EQ(decodeSettingsRec(bytes), expected);
}

TEST(SettingsRecord, ColourTopByte_WrittenAsZero) {
    TSettingsRec rec;
    // Decoding keeps a colour's top byte, as 0xFF345678 above shows, but encoding writes it as
    // zero: 0xFF123456 goes out as 56 34 12 00 at 20, and the learnt font's colour at 888 + 4 =
    // 892 loses its 0x80.
    rec.LearntColor = 0xFF123456;
    rec.LearntFont.Color = 0x80000005;
    const std::string bytes = encodeSettingsRec(rec);
    EXPECT_EQ(bytes.substr(20, 4), "\x56\x34\x12\x00"sv);
    EXPECT_EQ(bytes.substr(892, 4), "\x05\x00\x00\x00"sv);
}

TEST(SettingsRecord, ColourParts_AreRedGreenBlueFromTheLowByte) {
    constexpr RecColor color = recColor(0x12, 0x34, 0x56);
    EXPECT_EQ(color, 0x00563412u);
    EXPECT_EQ(redOf(color), 0x12);
    EXPECT_EQ(greenOf(color), 0x34);
    EXPECT_EQ(blueOf(color), 0x56);
}

// ---------------------------------------------------------------------------------------------
// The up-down positions: only the low 16 bits count, as a signed number.

struct PositionCase {
    std::int32_t written;
    std::string_view bytes;
    std::int32_t readBack;
};

void PrintTo(const PositionCase& c, std::ostream* os) {
    *os << c.written;
}

class SettingsRecordPosition : public ::testing::TestWithParam<PositionCase> {};

// Each case goes into all four fields, so that each field's offset is checked too.
TEST_P(SettingsRecordPosition, WrittenSignExtendedAndReadFromTheLow16Bits) {
    TSettingsRec rec;
    rec.QuestionDelay = rec.AnswerDelay = rec.RotationSize = rec.RepeatLimit = GetParam().written;
    const std::string bytes = encodeSettingsRec(rec);
    for (const std::size_t offset : {24, 28, 32, 36})
        EXPECT_EQ(bytes.substr(offset, 4), GetParam().bytes) << "offset " << offset;
    // Decoding sign-extends the stored low 16 bits, so readBack differs from written whenever
    // written lies outside -32768 to 32767.
    const auto back = decodeSettingsRec(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->QuestionDelay, GetParam().readBack);
    EXPECT_EQ(back->AnswerDelay, GetParam().readBack);
    EXPECT_EQ(back->RotationSize, GetParam().readBack);
    EXPECT_EQ(back->RepeatLimit, GetParam().readBack);
}

// Encoding keeps the low 16 bits and sign-extends them. So 32768 is 0x8000 and is written as 00 80
// FF FF, and 40000 is 0x9C40, which gives 40000 - 65536 = -25536. Likewise 65544 wraps to 8, and
// -32769 leaves 0x7FFF, which is 32767.
INSTANTIATE_TEST_SUITE_P(Values, SettingsRecordPosition,
                         ::testing::Values(PositionCase{0, "\x00\x00\x00\x00"sv, 0},
                                           PositionCase{50, "\x32\x00\x00\x00"sv, 50},
                                           PositionCase{30000, "\x30\x75\x00\x00"sv, 30000},
                                           PositionCase{32767, "\xFF\x7F\x00\x00"sv, 32767},
                                           PositionCase{32768, "\x00\x80\xFF\xFF"sv, -32768},
                                           PositionCase{40000, "\x40\x9C\xFF\xFF"sv, -25536},
                                           PositionCase{65536 + 8, "\x08\x00\x00\x00"sv, 8},
                                           PositionCase{-1, "\xFF\xFF\xFF\xFF"sv, -1},
                                           PositionCase{-32768, "\x00\x80\xFF\xFF"sv, -32768},
                                           PositionCase{-32769, "\xFF\x7F\x00\x00"sv, 32767}));

struct StoredPositionCase {
    std::string_view bytes;
    std::int32_t value;
};

void PrintTo(const StoredPositionCase& c, std::ostream* os) {
    *os << c.value;
}

class SettingsRecordStoredPosition : public ::testing::TestWithParam<StoredPositionCase> {};

TEST_P(SettingsRecordStoredPosition, HighHalfIsIgnored) {
    const auto rec = decodeSettingsRec(bytesAt(1168, {{28, GetParam().bytes}}));
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->AnswerDelay, GetParam().value);
}

// The upper two bytes are not read: 00 80 gives -32768 with either high half, and B8 0B gives 3000
// whether FF FF or 34 12 follows.
INSTANTIATE_TEST_SUITE_P(Values, SettingsRecordStoredPosition,
                         ::testing::Values(StoredPositionCase{"\x00\x80\xFF\xFF"sv, -32768},
                                           StoredPositionCase{"\x00\x80\x00\x00"sv, -32768},
                                           StoredPositionCase{"\xFF\xFF\x00\x00"sv, -1},
                                           StoredPositionCase{"\xB8\x0B\xFF\xFF"sv, 3000},
                                           StoredPositionCase{"\xB8\x0B\x34\x12"sv, 3000}));

// ---------------------------------------------------------------------------------------------
// The flags, each at its own byte.

struct FlagCase {
    const char* name;
    std::size_t offset;
    // A pointer to the bool member under test, so one test body can set or check any of the seven
    // flags.
    bool TSettingsRec::*flag;
};

void PrintTo(const FlagCase& c, std::ostream* os) {
    *os << c.name;
}

class SettingsRecordFlag : public ::testing::TestWithParam<FlagCase> {};

TEST_P(SettingsRecordFlag, WrittenAsOneAtItsOffsetOnly) {
    TSettingsRec rec;
    rec.*GetParam().flag = true;
    const std::string bytes = encodeSettingsRec(rec);
    // The whole buffer is compared, so a flag written at the wrong offset, or any second nonzero
    // byte, fails the test.
    std::string expected(1168, '\0');
    expected[GetParam().offset] = '\x01';
    EXPECT_EQ(bytes, expected);
}

TEST_P(SettingsRecordFlag, AnyNonZeroByteReadsAsTrue) {
    // Bytes with the top bit set must read as true just like 1 and 2.
    for (const char byte : {'\x01', '\x02', '\x80', '\xFF'}) {
        std::string bytes(1168, '\0');
        bytes[GetParam().offset] = byte;
        TSettingsRec expected;
        expected.*GetParam().flag = true;
        EXPECT_EQ(decodeSettingsRec(bytes), expected) << "byte " << int(byte);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Flags, SettingsRecordFlag,
    ::testing::Values(FlagCase{"QuestionFirst", 40, &TSettingsRec::QuestionFirst},
                      FlagCase{"AnswerFirst", 41, &TSettingsRec::AnswerFirst},
                      FlagCase{"RandomFirst", 42, &TSettingsRec::RandomFirst},
                      FlagCase{"AddAtTop", 43, &TSettingsRec::AddAtTop},
                      FlagCase{"AddAtEnd", 44, &TSettingsRec::AddAtEnd},
                      FlagCase{"PauseWhenInactive", 45, &TSettingsRec::PauseWhenInactive},
                      FlagCase{"ShowIndicators", 46, &TSettingsRec::ShowIndicators}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// Buffers shorter than a record are not applied; bytes after a record are ignored.

struct SizeCase {
    const char* name;
    std::size_t recordSize;
    bool (*decodes)(std::string_view bytes);
};

void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.name;
}

class RecordSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(RecordSize, ShortBufferIsRefused) {
    const std::size_t size = GetParam().recordSize;
    // Zero bytes, one byte, half a record and one byte short must all give nullopt, even though
    // every byte is 0x01.
    for (const std::size_t shortSize : {std::size_t{0}, std::size_t{1}, size / 2, size - 1})
        EXPECT_FALSE(GetParam().decodes(std::string(shortSize, '\x01'))) << shortSize;
}

TEST_P(RecordSize, WholeRecordIsTakenAndTheRestIgnored) {
    const std::size_t size = GetParam().recordSize;
    EXPECT_TRUE(GetParam().decodes(std::string(size, '\0')));
    // Extra bytes after a full record, even 0xFF, must not cause a refusal.
    EXPECT_TRUE(GetParam().decodes(std::string(size, '\0') + "\xFF trailing bytes"));
}

INSTANTIATE_TEST_SUITE_P(
    Records, RecordSize,
    ::testing::Values(SizeCase{"Font", kFontRecSize,
                               [](std::string_view b) { return decodeFontRec(b).has_value(); }},
                      SizeCase{"Settings", kSettingsRecSize,
                               [](std::string_view b) { return decodeSettingsRec(b).has_value(); }},
                      SizeCase{
                          "Position", kPositionRecSize,
                          [](std::string_view b) { return decodePositionRec(b).has_value(); }}),
    [](const auto& info) { return info.param.name; });

TEST(RecordSize, TrailingBytesDoNotChangeTheRecord) {
    const std::string settings = kDesignBytes + std::string(100, '\xAB');
    EXPECT_EQ(decodeSettingsRec(settings), designSettings());
    // Both records are followed by bytes that would change fields if they were read: 100 bytes of
    // 0xAB after the settings and four 0x07 bytes after the position.
    const std::string position = encodePositionRec({1, 2, 3, 4, true, 5}) + "\x07\x07\x07\x07";
    EXPECT_EQ(decodePositionRec(position), (TPositionRec{1, 2, 3, 4, true, 5}));
}

// ---------------------------------------------------------------------------------------------
// The face name.

struct FaceNameCase {
    const char* name;
    std::string input;
    std::string stored;
};

void PrintTo(const FaceNameCase& c, std::ostream* os) {
    *os << c.name;
}

class FaceName : public ::testing::TestWithParam<FaceNameCase> {};

// storedFaceName gives the name as the record can hold it: each character the code page lacks and
// each invalid byte becomes '?', and the result is cut to 255 characters.
TEST_P(FaceName, StoredAsTheRecordKeepsIt) {
    EXPECT_EQ(storedFaceName(GetParam().input), GetParam().stored);
}

// The name's bytes in the record: the length at 12, the characters after it, zeros beyond.
TEST_P(FaceName, RecordHoldsTheCountedName) {
    TFontRec rec;
    rec.Name = GetParam().input;
    const std::string bytes = encodeFontRec(rec);
    ASSERT_EQ(bytes.size(), 280u);
    const auto length = static_cast<unsigned char>(bytes[12]);
    std::string expectedChars;
    ASSERT_TRUE(appendUtf8AsCp1251(GetParam().stored, expectedChars));
    EXPECT_EQ(length, expectedChars.size());
    EXPECT_EQ(bytes.substr(13, length), expectedChars);
    // Everything from the end of the name up to 13 + 255 = 268 must be zero, so no leftover bytes
    // follow a shorter name.
    EXPECT_EQ(bytes.substr(13 + length, 255 - length), std::string(255 - length, '\0'));
    const auto back = decodeFontRec(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Name, GetParam().stored);
}

// std::string(n, c) repeats only one byte, so multi-byte characters are repeated by concatenation.
std::string repeated(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// The cut counts code-page characters. So 254 'a' followed by "жё" is 256 characters, and the ё is
// dropped whole. In "a\xFF\xD0z", 0xFF and the 0xD0 that is not followed by a continuation byte
// become one mark each. Each of the 300 '中' becomes one '?' before the cut.
INSTANTIATE_TEST_SUITE_P(
    Names, FaceName,
    ::testing::Values(
        FaceNameCase{"Empty", "", ""},
        FaceNameCase{"Ascii", "Bookman Old Style", "Bookman Old Style"},
        FaceNameCase{"Cyrillic", "Шрифт Ёё №1", "Шрифт Ёё №1"},
        FaceNameCase{"Exactly255", std::string(255, 'a'), std::string(255, 'a')},
        FaceNameCase{"LongAsciiCutTo255", std::string(300, 'a'), std::string(255, 'a')},
        // 300 two-byte characters: the cut counts characters, not UTF-8 bytes.
        FaceNameCase{"LongCyrillicCutTo255Characters", repeated("ж", 300), repeated("ж", 255)},
        FaceNameCase{"CutFallsBetweenWholeCharacters", std::string(254, 'a') + "жё",
                     std::string(254, 'a') + "ж"},
        FaceNameCase{"CharacterOutsideTheCodePage", "Noto 中文", "Noto ??"},
        FaceNameCase{"FourByteCharacterIsOneMark", "a\xF0\x9F\x98\x80z", "a?z"},
        FaceNameCase{"InvalidUtf8ByteIsOneMark", "a\xFF\xD0z", "a??z"},
        FaceNameCase{"MarksCountTowardTheCut", repeated("中", 300), std::string(255, '?')}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// The window position.

TEST(PositionRecord, FieldsAtTheirOffsets) {
    // Four signed 32-bit integers sit at 0, 4, 8 and 12, the maximized byte at 16 with 17 to 19
    // reserved, and one more integer at 20, all low byte first: -8 is F8 FF FF FF, 800 is 20 03 00
    // 00, and 55 is 37 00 00 00.
    const TPositionRec rec{-8, 100, 800, 600, true, 55};
    const std::string expected = bytesAt(24, {
                                                 {0, "\xF8\xFF\xFF\xFF"sv},
                                                 {4, "\x64\x00\x00\x00"sv},
                                                 {8, "\x20\x03\x00\x00"sv},
                                                 {12, "\x58\x02\x00\x00"sv},
                                                 {16, "\x01"sv},
                                                 {20, "\x37\x00\x00\x00"sv},
                                             });
    EXPECT_EQ(encodePositionRec(rec), expected);
    EXPECT_EQ(decodePositionRec(expected), rec);
}

TEST(PositionRecord, MaximizedIsAnyNonZeroByteAndReservedBytesAreIgnored) {
    const std::string bytes = bytesAt(24, {
                                              {12, "\xFF\xFF\xFF\x7F"sv},
                                              {16, "\x02\xAA\xBB\xCC"sv},
                                              {20, "\x00\x00\x00\x80"sv},
                                          });
    // Unlike the settings positions, these integers keep all 32 bits: 7F at the top gives
    // 0x7FFFFFFF, and 80 gives the int32 minimum. A 2 at byte 16 still means maximized.
    const TPositionRec expected{0, 0, 0, 0x7FFFFFFF, true, -0x7FFFFFFF - 1};
    EXPECT_EQ(decodePositionRec(bytes), expected);
}

TEST(PositionRecord, NotMaximizedIsWrittenAsZero) {
    EXPECT_EQ(encodePositionRec({0, 0, 0, 0, false, 0}), std::string(24, '\0'));
}

} // namespace
} // namespace lexorin::core
