/*
 * Tests durationText and parseDurationText as a pair. Each case is formatted as unpadded hours
 * followed by two-digit minutes and seconds, and parsing that text must give back the whole
 * seconds in milliseconds. Negative input formats as zero, and hours have no upper bound. Text
 * that durationText could not have written parses to nullopt.
 */
#include "core/state/duration_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace lexorin::core {
namespace {

struct DurationCase {
    std::int64_t milliseconds;
    const char* text;
};

class DurationText : public ::testing::TestWithParam<DurationCase> {};

TEST_P(DurationText, FormatsAsHoursMinutesSeconds) {
    EXPECT_EQ(durationText(GetParam().milliseconds), GetParam().text);
}

TEST_P(DurationText, ParsesBackToWholeSeconds) {
    const std::int64_t ms = GetParam().milliseconds;
    // Formatting drops the fraction of a second and turns negatives into zero, so 90'061'500 must
    // parse back as 90'061'000 and -3'600'000 as 0.
    const std::int64_t wholeSeconds = ms > 0 ? ms / 1000 * 1000 : 0;
    EXPECT_EQ(parseDurationText(GetParam().text), wholeSeconds);
}

INSTANTIATE_TEST_SUITE_P(
    Values, DurationText,
    ::testing::Values(DurationCase{0, "0:00:00"}, DurationCase{999, "0:00:00"},
                      DurationCase{1000, "0:00:01"}, DurationCase{59'999, "0:00:59"},
                      DurationCase{60'000, "0:01:00"}, DurationCase{3'599'999, "0:59:59"},
                      DurationCase{3'600'000, "1:00:00"}, DurationCase{36'061'000, "10:01:01"},
                      DurationCase{86'399'000, "23:59:59"}, DurationCase{86'400'000, "24:00:00"},
                      DurationCase{90'061'500, "25:01:01"},
                      DurationCase{360'000'000'000, "100000:00:00"}, DurationCase{-1, "0:00:00"},
                      DurationCase{-3'600'000, "0:00:00"},
                      DurationCase{std::numeric_limits<std::int64_t>::min(), "0:00:00"}));

TEST(DurationTextParse, LargestValueRoundTrips) {
    // The int64 maximum rounded down to whole seconds leaves no fraction to lose, so parsing must
    // accept this many-digit hour count without overflowing.
    const std::int64_t largest = std::numeric_limits<std::int64_t>::max() / 1000 * 1000;
    EXPECT_EQ(parseDurationText(durationText(largest)), largest);
}

class DurationTextRejects : public ::testing::TestWithParam<const char*> {};

TEST_P(DurationTextRejects, TextNotWrittenByDurationText) {
    EXPECT_EQ(parseDurationText(GetParam()), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Malformed, DurationTextRejects,
                         ::testing::Values("", "0", "0:00", ":00:00", "00:00:00", "01:00:00",
                                           "0:0:00", "0:00:0", "0:60:00", "0:00:60", "0:00:00 ",
                                           " 0:00:00", "-1:00:00", "+1:00:00", "1:00:00:00",
                                           "a:00:00", "0:0a:00", "0.00.00",
                                           "99999999999999999999:00:00"));

} // namespace
} // namespace lexorin::core
