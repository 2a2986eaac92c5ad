/*
 * Table tests for page-layout arithmetic. settingsColumns splits a client width into two columns,
 * toLearnLayout and learntColumns give grid column widths from a grid width and a number-column
 * width, and resizeHeights clamps the entry panel against the page and halves the card area. Each
 * result struct is compared whole.
 */
#include "core/state/layout_rules.h"

#include <gtest/gtest.h>

#include <ostream>

namespace lexorin::core {
namespace {

struct SettingsCase {
    int clientWidth;
    SettingsColumns columns;
};

void PrintTo(const SettingsCase& c, std::ostream* os) {
    *os << c.clientWidth;
}

class SettingsPageLayout : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsPageLayout, TwoEqualColumnsFiveApart) {
    EXPECT_EQ(settingsColumns(GetParam().clientWidth), GetParam().columns);
}

// In these cases the first column is (width - 26) / 2, never below 0, and the second is 12 wider:
// 622 gives 298 and 310, 28 gives 1 and 13, and 26 or less gives 0 and 12.
INSTANTIATE_TEST_SUITE_P(Widths, SettingsPageLayout,
                         ::testing::Values(SettingsCase{620, {297, 309}},
                                           // (621 - 26) / 2 = 297.5 rounds toward zero.
                                           SettingsCase{621, {297, 309}},
                                           SettingsCase{622, {298, 310}}, SettingsCase{28, {1, 13}},
                                           SettingsCase{26, {0, 12}}, SettingsCase{25, {0, 12}},
                                           SettingsCase{0, {0, 12}}, SettingsCase{-100, {0, 12}}));

struct ToLearnCase {
    int gridWidth;
    ToLearnLayout layout;
    // Most cases keep the default number column; the later ones pass their own.
    int numberWidth = kNumberColumnWidth;
};

void PrintTo(const ToLearnCase& c, std::ostream* os) {
    *os << c.gridWidth << ", number column " << c.numberWidth;
}

class ToLearnPageLayout : public ::testing::TestWithParam<ToLearnCase> {};

// In these cases the question column is (width - 90) / 2 less half the number column's excess over
// 28, rounded down and never below 0. The answer is the question plus 29, and each memo is (width
// - 28) / 2. So 611 gives 260, 289 and 291, while a number column of 61 takes 16 and one of 62
// takes 17.
TEST_P(ToLearnPageLayout, ColumnsAndMemos) {
    EXPECT_EQ(toLearnLayout(GetParam().gridWidth, GetParam().numberWidth), GetParam().layout);
}

// Below a width of 90 the question column would be negative: it is 0, and the answer column
// is 29 wider than what the question column holds.
INSTANTIATE_TEST_SUITE_P(Widths, ToLearnPageLayout,
                         ::testing::Values(ToLearnCase{611, {{28, 260, 289, 0}, 291, 291}},
                                           ToLearnCase{610, {{28, 260, 289, 0}, 291, 291}},
                                           ToLearnCase{612, {{28, 261, 290, 0}, 292, 292}},
                                           ToLearnCase{90, {{28, 0, 29, 0}, 31, 31}},
                                           ToLearnCase{60, {{28, 0, 29, 0}, 16, 16}},
                                           ToLearnCase{0, {{28, 0, 29, 0}, 0, 0}},
                                           // A wider number column takes half its excess from
                                           // each other column; the memos keep their widths.
                                           ToLearnCase{611, {{60, 244, 273, 0}, 291, 291}, 60},
                                           ToLearnCase{611, {{61, 244, 273, 0}, 291, 291}, 61},
                                           ToLearnCase{611, {{62, 243, 272, 0}, 291, 291}, 62},
                                           // Narrower numbers never make it narrower than 28.
                                           ToLearnCase{611, {{28, 260, 289, 0}, 291, 291}, 20},
                                           ToLearnCase{100, {{80, 0, 29, 0}, 36, 36}, 80}));

struct LearntCase {
    int gridWidth;
    ColumnWidths columns;
    int numberWidth = kNumberColumnWidth;
};

void PrintTo(const LearntCase& c, std::ostream* os) {
    *os << c.gridWidth << ", number column " << c.numberWidth;
}

class LearntPageLayout : public ::testing::TestWithParam<LearntCase> {};

// Here the question column is (width - 62) / 2 less half the number column's excess over 28, never
// below 0, and the answer is 3 wider: 611 gives 274 and 277, a number column of 60 takes 16 from
// each, and 0 is raised to 28.
TEST_P(LearntPageLayout, Columns) {
    EXPECT_EQ(learntColumns(GetParam().gridWidth, GetParam().numberWidth), GetParam().columns);
}

INSTANTIATE_TEST_SUITE_P(
    Widths, LearntPageLayout,
    ::testing::Values(LearntCase{611, {28, 274, 277, 0}}, LearntCase{612, {28, 275, 278, 0}},
                      LearntCase{62, {28, 0, 3, 0}}, LearntCase{20, {28, 0, 3, 0}},
                      LearntCase{611, {60, 258, 261, 0}, 60}, LearntCase{611, {28, 274, 277, 0}, 0},
                      LearntCase{40, {70, 0, 3, 0}, 70}));

struct ResizeCase {
    const char* name;
    ResizeInput input;
    ResizeHeights heights;
};

void PrintTo(const ResizeCase& c, std::ostream* os) {
    *os << c.name;
}

class ResizeLayout : public ::testing::TestWithParam<ResizeCase> {};

// In these cases the panel is first raised to 4 and then cut to the page height minus 40. The memo
// is the panel less 2, never below 0, and the question panel is half the card area rounded down.
// Page 43 cuts 4 to 3 with a memo of 1, and page 30 gives 0 and 0.
TEST_P(ResizeLayout, EntryPanelMemosAndQuestionPanel) {
    EXPECT_EQ(resizeHeights(GetParam().input), GetParam().heights);
}

INSTANTIATE_TEST_SUITE_P(
    Heights, ResizeLayout,
    ::testing::Values(ResizeCase{"DesignHeights", {55, 500, 400}, {55, 53, 200}},
                      ResizeCase{"ZeroPanelBecomes4", {0, 500, 400}, {4, 2, 200}},
                      ResizeCase{"NegativePanelBecomes4", {-3, 500, 400}, {4, 2, 200}},
                      ResizeCase{"PanelOf4Stays", {4, 500, 400}, {4, 2, 200}},
                      ResizeCase{"PanelLeaving40Stays", {460, 500, 400}, {460, 458, 200}},
                      ResizeCase{"PanelLeavingLessIsCut", {461, 500, 400}, {460, 458, 200}},
                      ResizeCase{"TallPanelIsCut", {900, 500, 400}, {460, 458, 200}},
                      // The page rule comes second and wins over the minimum of 4.
                      ResizeCase{"PageRuleWins", {2, 43, 400}, {3, 1, 200}},
                      ResizeCase{"TinyPageGivesNoPanel", {55, 30, 400}, {0, 0, 200}},
                      ResizeCase{"OddCardAreaRoundsDown", {55, 500, 401}, {55, 53, 200}},
                      ResizeCase{"EmptyCardArea", {55, 500, 0}, {55, 53, 0}}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace lexorin::core
