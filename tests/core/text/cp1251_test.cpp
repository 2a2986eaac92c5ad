/*
 * Checks the conversions between Windows-1251 and UTF-8 and the UTF-8 checks of cp1251.h. Table
 * cases hand the same text in both encodings to both directions, and a full sweep shows that all
 * 256 bytes decode to valid UTF-8 and encode back unchanged. Texts holding characters outside the
 * code page, or broken UTF-8, must be refused by both fitsCp1251 and appendUtf8AsCp1251. A random
 * property test compares Cp1251UpToStops with a reference that converts one character at a time.
 */
#include "core/text/cp1251.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <iterator>
#include <random>
#include <set>
#include <string>

namespace lexorin::core {
namespace {

using namespace std::string_literals;

// One text in both encodings, used for decoding and for encoding back.
struct CodePageCase {
    std::string cp1251;
    std::string utf8;
};

class Cp1251Mapping : public ::testing::TestWithParam<CodePageCase> {};

TEST_P(Cp1251Mapping, DecodesToUtf8) {
    EXPECT_EQ(cp1251ToUtf8(GetParam().cp1251), GetParam().utf8);
}

TEST_P(Cp1251Mapping, EncodesBack) {
    // The prefix shows that encoding appends after what is already there rather than replacing it.
    std::string out = "prefix:";
    ASSERT_TRUE(appendUtf8AsCp1251(GetParam().utf8, out));
    EXPECT_EQ(out, "prefix:" + GetParam().cp1251);
    EXPECT_TRUE(fitsCp1251(GetParam().utf8));
}

INSTANTIATE_TEST_SUITE_P(
    Characters, Cp1251Mapping,
    ::testing::Values(CodePageCase{"", ""}, CodePageCase{"plain ASCII text", "plain ASCII text"},
                      CodePageCase{"\x00\x01\x1A\x7F"s, "\x00\x01\x1A\x7F"s},
                      CodePageCase{"\xC0\xDF\xE0\xFF", "АЯая"}, CodePageCase{"\xA8\xB8", "Ёё"},
                      CodePageCase{"\x80\x90", "Ђђ"}, CodePageCase{"\x88", "€"},
                      CodePageCase{"\xB9", "№"}, CodePageCase{"\x96\x97", "–—"},
                      CodePageCase{"\xAB\xBB", "«»"}, CodePageCase{"\xA5\xB4", "Ґґ"},
                      CodePageCase{"\xA0", "\u00A0"}, CodePageCase{"\x99", "™"},
                      // The one byte the code page leaves undefined keeps its own value.
                      CodePageCase{"\x98", "\u0098"},
                      // Long enough for the eight-byte ASCII fast path on both sides.
                      CodePageCase{"abcdefgh\xEC\xE8\xF0ijklmnopqrst", "abcdefghмирijklmnopqrst"}));

// Bytes 0 to 255 in order; getting them all back means decoding loses nothing, including the one
// undefined byte.
TEST(Cp1251, EveryByteRoundTrips) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte)
        all += static_cast<char>(byte);
    const std::string utf8 = cp1251ToUtf8(all);
    EXPECT_TRUE(isValidUtf8(utf8));
    std::string back;
    ASSERT_TRUE(appendUtf8AsCp1251(utf8, back));
    EXPECT_EQ(back, all);
}

// A set holds equal strings once, so 128 entries means no two high bytes share a character.
TEST(Cp1251, EveryHighByteDecodesToADistinctCharacter) {
    std::set<std::string> seen;
    for (int byte = 0x80; byte < 256; ++byte)
        seen.insert(cp1251ToUtf8(std::string(1, static_cast<char>(byte))));
    EXPECT_EQ(seen.size(), 128u);
}

// The name becomes the test's name through the lambda below, so it must be a valid identifier.
struct MissingCase {
    const char* name;
    std::string utf8;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const MissingCase& c, std::ostream* os) {
    *os << c.name;
}

class Cp1251Missing : public ::testing::TestWithParam<MissingCase> {};

// Only the refusal is checked; what out holds after a failed append is not.
TEST_P(Cp1251Missing, IsRefused) {
    EXPECT_FALSE(fitsCp1251(GetParam().utf8));
    std::string out;
    EXPECT_FALSE(appendUtf8AsCp1251(GetParam().utf8, out));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Cp1251Missing,
    ::testing::Values(MissingCase{"CjkCharacter", "word 日本"}, MissingCase{"Emoji", "\U0001F600"},
                      MissingCase{"LatinWithDiacritic", "é"}, MissingCase{"GreekLetter", "λ"},
                      MissingCase{"InvalidUtf8", "ab\xFF"},
                      MissingCase{"TruncatedSequence", "abc\xD0"},
                      MissingCase{"MissingAfterFastPath", "0123456789abcdef\u0100"}),
    [](const auto& info) { return info.param.name; });

struct Utf8Case {
    const char* name;
    std::string bytes;
    bool valid;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const Utf8Case& c, std::ostream* os) {
    *os << c.name;
}

class Utf8Validity : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Validity, StrictCheck) {
    EXPECT_EQ(isValidUtf8(GetParam().bytes), GetParam().valid);
}

// Cp1251Cyrillic is valid Windows-1251, but 0xEC opens a three-byte sequence and 0xE8 is not a
// continuation byte, so the bytes are not UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Sequences, Utf8Validity,
    ::testing::Values(
        Utf8Case{"Empty", "", true}, Utf8Case{"Ascii", "hello\x01\x7F", true},
        Utf8Case{"TwoByte", "\xD0\xB6", true}, Utf8Case{"ThreeByte", "\xE2\x82\xAC", true},
        Utf8Case{"FourByte", "\xF0\x9F\x98\x80", true},
        Utf8Case{"LargestCodePoint", "\xF4\x8F\xBF\xBF", true},
        Utf8Case{"AboveLargestCodePoint", "\xF4\x90\x80\x80", false},
        Utf8Case{"LeadF5", "\xF5\x80\x80\x80", false}, Utf8Case{"OverlongSlash", "\xC0\xAF", false},
        Utf8Case{"OverlongC1", "\xC1\xBF", false},
        Utf8Case{"OverlongThreeByte", "\xE0\x80\xAF", false},
        Utf8Case{"OverlongFourByte", "\xF0\x8F\xBF\xBF", false},
        Utf8Case{"Surrogate", "\xED\xA0\x80", false},
        Utf8Case{"LastBeforeSurrogates", "\xED\x9F\xBF", true},
        Utf8Case{"LoneContinuation", "a\x80", false}, Utf8Case{"TruncatedAtEnd", "\xE2\x82", false},
        Utf8Case{"ContinuationMissing",
                 "\xD0"
                 "a",
                 false},
        Utf8Case{"Cp1251Cyrillic", "\xEC\xE8\xF0", false},
        Utf8Case{"InvalidAfterFastPath", "0123456789abcdef\xFF", false},
        // Eight bytes at a time: four two-byte sequences, and each way one of them can fail.
        Utf8Case{"FourCyrillicLetters", "\xD0\x96\xD1\x83\xD0\xBA\xD1\x91", true},
        Utf8Case{"FourLargestTwoByte", "\xDF\xBF\xC2\x80\xDF\xBF\xC2\x80", true},
        Utf8Case{"FourWithOverlongC0Last", "\xD0\x96\xD0\x96\xD0\x96\xC0\x80", false},
        Utf8Case{"FourWithOverlongC1First", "\xC1\xBF\xD0\x96\xD0\x96\xD0\x96", false},
        Utf8Case{"FourWithAsciiContinuation",
                 "\xD0\x96\xD0\x96\xD0"
                 "a\xD0\x96",
                 false},
        Utf8Case{"FourWithThreeByteLead", "\xD0\x96\xE2\x96\xD0\x96\xD0\x96", false}),
    [](const auto& info) { return info.param.name; });

TEST(ScanUtf8, StopsBeforeAnIncompleteSequenceAtTheEnd) {
    // "ab" and ж (D0 B6) are four well-formed bytes, and E2 82 is a three-byte sequence cut short,
    // so the scan stops at 4 and still records a multi-byte character.
    const Utf8Scan scan = scanUtf8("ab\xD0\xB6\xE2\x82");
    EXPECT_EQ(scan.validLength, 4u);
    EXPECT_TRUE(scan.hasMultiByte);
}

TEST(ScanUtf8, AsciiHasNoMultiByteSequence) {
    const Utf8Scan scan = scanUtf8("only ascii, long enough for whole words");
    // The text is 39 ASCII bytes, all valid.
    EXPECT_EQ(scan.validLength, 39u);
    EXPECT_FALSE(scan.hasMultiByte);
}

} // namespace
} // namespace lexorin::core

namespace lexorin::core {
namespace {

// Converting up to the stops, against a plain reference: character by character, the Windows-1251
// byte of each until a stop, a character the code page lacks or bytes that are not UTF-8. Random
// texts of ASCII, Cyrillic (with ё and Ё), other characters and stray bytes, in runs that cross
// the sixteen-byte steps at every offset.
TEST(Cp1251UpToStopsProperty, MatchesCharacterByCharacterConversion) {
    // Indices 8, 9 and 23 are ж, Я and ПРИВЕТмир, the pieces the mostly-letters pick below lands
    // on.
    const std::string pieces[] = {"a",        "Z",    " ",        "\t",       "\r",    "\n",
                                  "\"",       ",",    "ж",        "Я",        "ё",     "Ё",
                                  "р",        "п",    "€",        "日",       "😀",     "\xD0",
                                  "\xD1\xC0", "\x80", "\xC2\xA0", "abcdefgh", "кошка", "ПРИВЕТмир"};
    const Cp1251UpToStops convert("\t\n\r\"");
    // A fixed seed makes every run draw the same texts, so a failure can be reproduced.
    std::mt19937 random(7);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        // Zero to 23 pieces, so the empty text comes up too.
        const int parts = static_cast<int>(random() % 24);
        for (int i = 0; i < parts; ++i) {
            // Mostly letters, so that long runs without a stop come up.
            const std::size_t pick = random() % 4 == 0 ? random() % std::size(pieces)
                                                       : 8 + random() % 2 * 15 + random() % 2;
            // The pick 8 + 0 or 15 + 0 or 1 can reach 24, one past the end; std::min turns it into
            // the last piece.
            text += pieces[std::min(pick, std::size(pieces) - 1)];
        }
        std::string expected;
        std::size_t read = 0;
        // The reference conversion: stop at a stop byte, or at a character that is not valid UTF-8
        // or that the code page lacks.
        while (read < text.size()) {
            if (std::string_view("\t\n\r\"").find(text[read]) != std::string_view::npos)
                break;
            const auto lead = static_cast<unsigned char>(text[read]);
            // The length is read from the lead byte alone; a stray continuation byte gets length 1
            // and fails the validity check. A lone 0xD0 at the end gets length 2, but substr
            // yields one byte, which is invalid, so the reference stops there.
            const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            std::string one;
            // For example € (E2 82 AC) passes both checks and adds 0x88, while 日 is valid UTF-8
            // but has no byte in the code page, so conversion stops before it.
            if (!isValidUtf8(text.substr(read, length)) ||
                !appendUtf8AsCp1251(text.substr(read, length), one))
                break;
            expected += one;
            read += length;
        }
        // Each converted character becomes one byte from at least one input byte, so the output
        // never outgrows the input.
        std::string out(text.size() + 1, '\0');
        const Cp1251UpToStops::Result result = convert(text, out.data());
        // read counts input bytes consumed, and end points just past the last byte written.
        ASSERT_EQ(result.read, read) << text;
        ASSERT_EQ(std::string(out.data(), result.end), expected) << text;
    }
}

} // namespace
} // namespace lexorin::core
