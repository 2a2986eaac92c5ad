#include "core/cards/random_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace lexorin::core {
namespace {

TEST(ClockSeededRandom, SingleChoiceIsAlwaysZero) {
    ClockSeededRandom random;
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(random.below(1), 0);
}

TEST(ClockSeededRandom, DrawsStayInRangeAndReachEveryValue) {
    ClockSeededRandom random;
    constexpr int kChoices = 7;
    std::array<int, kChoices> seen{};
    // With 2000 draws the chance that a value never comes up is below 1e-130.
    for (int i = 0; i < 2000; ++i) {
        const int value = random.below(kChoices);
        ASSERT_GE(value, 0);
        ASSERT_LT(value, kChoices);
        ++seen[static_cast<std::size_t>(value)];
    }
    for (const int count : seen)
        EXPECT_GT(count, 0);
}

TEST(ClockSeededRandom, TwoSourcesDrawDifferentSequences) {
    ClockSeededRandom first;
    ClockSeededRandom second;
    int differences = 0;
    for (int i = 0; i < 64; ++i)
        differences += first.below(1'000'000) != second.below(1'000'000);
    EXPECT_GT(differences, 0);
}

// Drawing in bulk: every draw in range, and for a small range every value comes up (for a range
// of 1000 with 40000 draws, the chance that one never does is below 1e-14); for the largest
// range the upper half comes up too.
class ClockSeededBulk : public ::testing::TestWithParam<int> {};

TEST_P(ClockSeededBulk, DrawsStayInRangeAndReachEveryPart) {
    ClockSeededRandom random;
    const int n = GetParam();
    std::vector<int> draws(40'000);
    random.fill(n, draws);
    EXPECT_GE(*std::min_element(draws.begin(), draws.end()), 0);
    EXPECT_LT(*std::max_element(draws.begin(), draws.end()), n);
    if (n <= 1000) {
        std::vector<bool> seen(static_cast<std::size_t>(n));
        for (const int value : draws)
            seen[static_cast<std::size_t>(value)] = true;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), false), 0);
    } else {
        EXPECT_GT(std::count_if(draws.begin(), draws.end(), [n](int v) { return v >= n / 2; }), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, ClockSeededBulk, ::testing::Values(1, 2, 7, 1000, 2147483647));

} // namespace
} // namespace lexorin::core
