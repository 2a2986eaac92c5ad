// The one UTF-8 decoder and encoder of the core (utf8_char.h): a table of well-formed and
// ill-formed sequences, and the property that what is encoded decodes back, against the whole
// range of code points and against the scan of whole texts (cp1251.h).
#include "core/text/cp1251.h"
#include "core/text/utf8_char.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace lexorin::core {
namespace {

using namespace std::string_literals;

struct Utf8Case {
    const char* name;
    std::string bytes;
    // The character the bytes start with, and its length; a length of 0 is none.
    char32_t code;
    std::size_t length;
};

void PrintTo(const Utf8Case& c, std::ostream* os) {
    *os << c.name;
}

class Utf8Decoding : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Decoding, GivesTheCharacterOrNone) {
    const Utf8Char c = decodeUtf8Char(GetParam().bytes);
    EXPECT_EQ(c.length, GetParam().length);
    if (c.length != 0)
        EXPECT_EQ(static_cast<std::uint32_t>(c.code), static_cast<std::uint32_t>(GetParam().code));
    EXPECT_EQ(utf8CharLength(GetParam().bytes), GetParam().length);
}

// The decoder and the scan of whole texts agree on where the well-formed text ends.
TEST_P(Utf8Decoding, AgreesWithTheScanOfWholeTexts) {
    const std::string& bytes = GetParam().bytes;
    std::size_t valid = 0;
    for (std::size_t length = 1; valid < bytes.size(); valid += length) {
        length = utf8CharLength(std::string_view(bytes).substr(valid));
        if (length == 0)
            break;
    }
    EXPECT_EQ(scanUtf8(bytes).validLength, valid);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, Utf8Decoding,
    ::testing::Values(
        Utf8Case{"Empty", "", 0, 0}, Utf8Case{"Nul", "\0"s, 0, 1}, Utf8Case{"Ascii", "az", 'a', 1},
        Utf8Case{"LargestAscii", "\x7F", 0x7F, 1}, Utf8Case{"TwoBytes", "\xD0\xB6x", 0x436, 2},
        Utf8Case{"SmallestOfTwoBytes", "\xC2\x80", 0x80, 2},
        Utf8Case{"ThreeBytes", "\xE6\x97\xA5", 0x65E5, 3},
        Utf8Case{"SmallestOfThreeBytes", "\xE0\xA0\x80", 0x800, 3},
        Utf8Case{"LastBeforeSurrogates", "\xED\x9F\xBF", 0xD7FF, 3},
        Utf8Case{"FirstAfterSurrogates", "\xEE\x80\x80", 0xE000, 3},
        Utf8Case{"NoCharacterFffeIsWellFormed", "\xEF\xBF\xBE", 0xFFFE, 3},
        Utf8Case{"FourBytes", "\xF0\x9F\x98\x80", 0x1F600, 4},
        Utf8Case{"LargestCodePoint", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
        // Overlong forms of '/', U+07FF and U+FFFF.
        Utf8Case{"OverlongTwoBytes", "\xC0\xAF", 0, 0},
        Utf8Case{"OverlongTwoBytesC1", "\xC1\xBF", 0, 0},
        Utf8Case{"OverlongThreeBytes", "\xE0\x9F\xBF", 0, 0},
        Utf8Case{"OverlongFourBytes", "\xF0\x8F\xBF\xBF", 0, 0},
        Utf8Case{"HighSurrogate", "\xED\xA0\x80", 0, 0},
        Utf8Case{"LowSurrogate", "\xED\xBF\xBF", 0, 0},
        Utf8Case{"AboveTheLargest", "\xF4\x90\x80\x80", 0, 0},
        Utf8Case{"LeadOfNoSequence", "\xF5\x80\x80\x80", 0, 0}, Utf8Case{"ByteFf", "\xFF", 0, 0},
        Utf8Case{"StrayContinuation", "\x80x", 0, 0}, Utf8Case{"CutTwoBytes", "\xD0", 0, 0},
        Utf8Case{"CutThreeBytes", "\xE6\x97", 0, 0}, Utf8Case{"CutFourBytes", "\xF0\x9F\x98", 0, 0},
        Utf8Case{"BrokenByAscii", "\xE6x\xA5", 0, 0},
        Utf8Case{"BrokenByALead", "\xD0\xD0\xB6", 0, 0}),
    [](const auto& info) { return info.param.name; });

TEST(Utf8LeadBytes, TellTheLengthOfTheirSequence) {
    EXPECT_EQ(utf8SequenceLength(0x00), 1U);
    EXPECT_EQ(utf8SequenceLength(0x7F), 1U);
    EXPECT_EQ(utf8SequenceLength(0x80), 0U);
    EXPECT_EQ(utf8SequenceLength(0xBF), 0U);
    EXPECT_EQ(utf8SequenceLength(0xC1), 0U);
    EXPECT_EQ(utf8SequenceLength(0xC2), 2U);
    EXPECT_EQ(utf8SequenceLength(0xDF), 2U);
    EXPECT_EQ(utf8SequenceLength(0xE0), 3U);
    EXPECT_EQ(utf8SequenceLength(0xEF), 3U);
    EXPECT_EQ(utf8SequenceLength(0xF0), 4U);
    EXPECT_EQ(utf8SequenceLength(0xF4), 4U);
    EXPECT_EQ(utf8SequenceLength(0xF5), 0U);
    EXPECT_EQ(utf8SequenceLength(0xFF), 0U);
}

// Every code point but the surrogates encodes to a well-formed sequence of its shortest length
// that decodes back to it.
TEST(Utf8Encoding, EveryCodePointDecodesBack) {
    std::string bytes;
    for (char32_t code = 0; code <= 0x10FFFF; ++code) {
        if (code >= 0xD800 && code <= 0xDFFF)
            continue;
        bytes.clear();
        appendUtf8(code, bytes);
        const std::size_t length = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
        ASSERT_EQ(bytes.size(), length) << std::hex << static_cast<std::uint32_t>(code);
        const Utf8Char back = decodeUtf8Char(bytes);
        ASSERT_EQ(back.length, length) << std::hex << static_cast<std::uint32_t>(code);
        ASSERT_EQ(back.code, code) << std::hex << static_cast<std::uint32_t>(code);
        ASSERT_TRUE(isValidUtf8(bytes)) << std::hex << static_cast<std::uint32_t>(code);
    }
}

// Any two bytes after a byte that is not ASCII: the decoder takes a first character exactly
// where the scan of whole texts (with its own fast paths) does.
TEST(Utf8Decoding, AgreesWithTheScanOnEveryStartOfAText) {
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        for (int second = 0; second <= 0xFF; ++second) {
            for (const int third : {0x00, 0x41, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF}) {
                const std::string bytes{static_cast<char>(lead), static_cast<char>(second),
                                        static_cast<char>(third)};
                const std::size_t length = utf8CharLength(bytes);
                const std::size_t scanned = scanUtf8(bytes).validLength;
                if (length == 0)
                    ASSERT_EQ(scanned, 0U) << std::hex << lead << ' ' << second << ' ' << third;
                else
                    ASSERT_GE(scanned, length) << std::hex << lead << ' ' << second << ' ' << third;
            }
        }
    }
}

} // namespace
} // namespace lexorin::core
