#include "core/text/line_ends.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace lexorin::core {
namespace {

// Texts of lengths around the 64-byte blocks the finder works in, with line feeds (and CRs)
// at block edges, inside blocks, at either end, and none at all.
struct BlockCase {
    const char* name;
    std::size_t length;
    std::vector<std::size_t> lineFeeds;
};

std::vector<std::size_t> everyPosition(std::size_t length) {
    std::vector<std::size_t> all(length);
    for (std::size_t i = 0; i < length; ++i)
        all[i] = i;
    return all;
}

std::string textOf(const BlockCase& c) {
    std::string text(c.length, 'x');
    for (std::size_t i = 0; i < c.length; i += 5)
        text[i] = '\r';
    for (const std::size_t at : c.lineFeeds)
        text[at] = '\n';
    return text;
}

class LineEndsBlocks : public ::testing::TestWithParam<BlockCase> {};

// Every starting point finds the same line feed as a plain search, and repeated asks along the
// text (as a reader of lines makes them) find each one in turn.
TEST_P(LineEndsBlocks, FindsTheNextLineFeedFromEveryPosition) {
    const std::string text = textOf(GetParam());
    for (std::size_t from = 0; from <= text.size(); ++from) {
        const std::size_t found = text.find('\n', from);
        const std::size_t expected = found == std::string::npos ? text.size() : found;
        LineEnds fresh(text);
        EXPECT_EQ(fresh.next(from), expected) << "from " << from;
    }
    LineEnds walking(text);
    std::vector<std::size_t> seen;
    for (std::size_t at = walking.next(0); at < text.size(); at = walking.next(at + 1))
        seen.push_back(at);
    std::vector<std::size_t> expected = GetParam().lineFeeds;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(seen, expected);
}

TEST_P(LineEndsBlocks, CountsBytes) {
    const std::string text = textOf(GetParam());
    for (const char byte : {'\n', '\r', 'x', '\0'}) {
        EXPECT_EQ(simd::countByte(text, byte),
                  static_cast<std::size_t>(std::count(text.begin(), text.end(), byte)))
            << int(byte);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LineEndsBlocks,
    ::testing::Values(BlockCase{"empty", 0, {}}, BlockCase{"one_lf", 1, {0}},
                      BlockCase{"short_without_lf", 10, {}},
                      BlockCase{"block_minus_one", 63, {0, 62}}, BlockCase{"one_block", 64, {63}},
                      BlockCase{"block_plus_one", 65, {64}},
                      BlockCase{"edges", 200, {0, 62, 63, 64, 65, 127, 128, 191, 192, 199}},
                      BlockCase{"only_in_the_tail", 150, {140}},
                      BlockCase{"blocks_without_lf", 300, {5, 290}},
                      BlockCase{"every_byte", 130, everyPosition(130)}),
    [](const ::testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });

// Bytes above 0x7F are neither line feeds nor CRs, and are counted as bytes of their own.
TEST(LineEnds, HighBytesAreNotLineEnds) {
    std::string text(128, '\x8A');
    text[100] = '\n';
    text[7] = '\r';
    LineEnds ends(text);
    EXPECT_EQ(ends.next(0), 100u);
    EXPECT_EQ(simd::countByte(text, '\r'), 1u);
    EXPECT_EQ(simd::countByte(text, '\x8A'), 126u);
}

} // namespace
} // namespace lexorin::core
