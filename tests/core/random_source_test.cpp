/*
 * Checks ClockSeededRandom::below only through its draws: one choice must always give 0, seven
 * choices must stay in [0, 7) and produce every value, and two sources built one after the other
 * must differ at least once in 64 draws.
 */
#include "core/random_source.h"

#include <gtest/gtest.h>

#include <array>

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
    // One differing pair out of 64 is enough, so draws that happen to match by chance do not fail
    // the test.
    int differences = 0;
    for (int i = 0; i < 64; ++i)
        differences += first.below(1'000'000) != second.below(1'000'000);
    EXPECT_GT(differences, 0);
}

} // namespace
} // namespace lexorin::core
