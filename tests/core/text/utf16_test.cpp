/*
 * Checks that Utf16Decoder turns UTF-16 of either byte order into UTF-8 when its input comes in
 * pieces. Each case is decoded whole and also split in two at every byte position, then finished;
 * every split must give the same text. That requires the decoder to carry a half code unit or an
 * unpaired high surrogate from one decode call to the next. Unpaired surrogates and an odd last
 * byte come out as U+FFFD.
 */
#include "core/text/utf16.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

namespace lexorin::core {
namespace {

using namespace std::string_literals;

struct DecodeCase {
    const char* name;
    ByteOrder order;
    std::string bytes;
    std::string utf8;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.name;
}

class Utf16Decoding : public ::testing::TestWithParam<DecodeCase> {
protected:
    // Decodes the bytes handed over in two pieces, split at `at`.
    static std::string decodeSplit(std::string_view bytes, std::size_t at) {
        Utf16Decoder decoder(GetParam().order);
        std::string out;
        decoder.decode(bytes.substr(0, at), out);
        decoder.decode(bytes.substr(at), out);
        // finish is called once, after the last piece, so cases ending in an odd byte or a high
        // surrogate get their final U+FFFD.
        decoder.finish(out);
        return out;
    }
};

TEST_P(Utf16Decoding, WholeInput) {
    // Splitting at the size puts all bytes in the first piece and leaves the second empty.
    EXPECT_EQ(decodeSplit(GetParam().bytes, GetParam().bytes.size()), GetParam().utf8);
}

// Blocks of a file end anywhere: inside a code unit or between the halves of a pair.
TEST_P(Utf16Decoding, SplitAnywhereGivesTheSameText) {
    // Positions run from 0 to the size inclusive, so both an empty first piece and an empty second
    // piece are tried, along with splits inside a code unit and between the halves of a pair.
    for (std::size_t at = 0; at <= GetParam().bytes.size(); ++at)
        EXPECT_EQ(decodeSplit(GetParam().bytes, at), GetParam().utf8) << "split at " << at;
}

// The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. In TwoHighSurrogatesThenLow
// the first high surrogate meets another high one and becomes U+FFFD, while the second pairs with
// the low one.
INSTANTIATE_TEST_SUITE_P(
    Texts, Utf16Decoding,
    ::testing::Values(
        DecodeCase{"Empty", ByteOrder::LittleEndian, "", ""},
        DecodeCase{"AsciiLittleEndian", ByteOrder::LittleEndian, "q\0\r\0\n\0"s, "q\r\n"},
        DecodeCase{"AsciiBigEndian", ByteOrder::BigEndian, "\0q\0\r\0\n"s, "q\r\n"},
        DecodeCase{"TwoAndThreeByteForms", ByteOrder::LittleEndian, "\x36\x04\xE5\x65"s, "ж日"},
        DecodeCase{"NulIsText", ByteOrder::BigEndian, "\0\0\0a"s, "\0a"s},
        DecodeCase{"SurrogatePairLittleEndian", ByteOrder::LittleEndian, "\x3D\xD8\x00\xDEx\0"s,
                   "\U0001F600x"},
        DecodeCase{"SurrogatePairBigEndian", ByteOrder::BigEndian, "\xD8\x3D\xDE\x00\0x"s,
                   "\U0001F600x"},
        DecodeCase{"HighestCodePoint", ByteOrder::BigEndian, "\xDB\xFF\xDF\xFF"s, "\U0010FFFF"},
        DecodeCase{"OddLastByte", ByteOrder::LittleEndian, "a\0b"s, "a\uFFFD"},
        DecodeCase{"LoneLowSurrogate", ByteOrder::LittleEndian,
                   "\x00\xDC"
                   "a\0"s,
                   "\uFFFDa"},
        DecodeCase{"HighSurrogateBeforeAnotherUnit", ByteOrder::LittleEndian,
                   "\x3D\xD8"
                   "a\0"s,
                   "\uFFFDa"},
        DecodeCase{"TwoHighSurrogatesThenLow", ByteOrder::BigEndian, "\xD8\x3D\xD8\x3D\xDE\x00"s,
                   "\uFFFD\U0001F600"},
        DecodeCase{"HighSurrogateAtTheEnd", ByteOrder::BigEndian, "\0a\xD8\x3D"s, "a\uFFFD"},
        DecodeCase{"HighSurrogateThenOddByte", ByteOrder::BigEndian, "\xD8\x3D\xDE"s,
                   "\uFFFD\uFFFD"}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace lexorin::core
