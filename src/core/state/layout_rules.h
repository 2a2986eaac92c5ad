#pragma once

#include <algorithm>
#include <array>

namespace lexorin::core {

// The main window's layout arithmetic, in pixels, as pure functions of the sizes it reads.
// Division is integer division rounding toward zero, as C++ divides; for the widths and
// heights a window really has the operands are positive and this is rounding down. A width or
// height that the arithmetic would make negative (a window smaller than any it can be given)
// comes out as 0, which is what a widget holds.

namespace layout_detail {
constexpr int atLeastZero(int value) {
    return std::max(value, 0);
}
} // namespace layout_detail

// The settings page: two columns of equal width with a gap of 5 between them. The left column
// (the panel with the numeric settings) stands at 7; the right column (the pause option, the
// statistics and both restore buttons) takes the same width.
struct SettingsColumns {
    int width = 0;
    int rightLeft = 0;

    bool operator==(const SettingsColumns&) const = default;
};

// clientWidth is the page control's client width: W = (w - 26) / 2, right column at W + 12.
constexpr SettingsColumns settingsColumns(int clientWidth) {
    const int width = layout_detail::atLeastZero((clientWidth - 26) / 2);
    return {width, width + 12};
}

// The narrowest page control on which the settings page shows every control whole: columns as
// wide as the left panel's design width, 259. A narrower window keeps this layout and lets the
// page scroll instead.
inline constexpr int kSettingsMinClientWidth = 2 * 259 + 26;
// The page's content at that width: the right column's right edge and the lowest control's
// bottom (the second restore button, at 213 + 36), each with the left margin of 7 beyond it.
inline constexpr int kSettingsContentMinWidth = settingsColumns(kSettingsMinClientWidth).rightLeft +
                                                settingsColumns(kSettingsMinClientWidth).width + 7;
inline constexpr int kSettingsContentMinHeight = 213 + 36 + 7;

// The widths of a list grid's four columns (number, question, answer, the hidden counter).
using ColumnWidths = std::array<int, 4>;

// The to-learn page: the grid's columns, and the two entry memos below it, side by side from
// the left edge, the answer memo starting where the question memo ends.
struct ToLearnLayout {
    ColumnWidths columns{};
    int memoWidth = 0;
    int answerMemoLeft = 0;

    bool operator==(const ToLearnLayout&) const = default;
};

// The design width of a list's number column; it is wider only when its numbers need more.
inline constexpr int kNumberColumnWidth = 28;

namespace layout_detail {
// What a number column wider than the design takes from the question and answer columns.
constexpr int numberExcess(int numberWidth) {
    return numberWidth > kNumberColumnWidth ? numberWidth - kNumberColumnWidth : 0;
}
} // namespace layout_detail

// gridWidth is the to-learn grid's width W: columns 28, W/2 - 45, that + 29, 0; memos W/2 - 14.
// A number column of numberWidth N above 28 takes its excess E = N - 28 half from each of the
// other two, which keep their difference: N, (W - E)/2 - 45, that + 29, 0. The memos stay.
constexpr ToLearnLayout toLearnLayout(int gridWidth, int numberWidth = kNumberColumnWidth) {
    const int excess = layout_detail::numberExcess(numberWidth);
    const int question = layout_detail::atLeastZero((gridWidth - excess) / 2 - 45);
    const int memo = layout_detail::atLeastZero(gridWidth / 2 - 14);
    return {{kNumberColumnWidth + excess, question, question + 29, 0}, memo, memo};
}

// gridWidth is the learnt grid's width W: columns 28, W/2 - 31, that + 3, 0; with a number
// column of N above 28, as on the to-learn page: N, (W - E)/2 - 31, that + 3, 0.
constexpr ColumnWidths learntColumns(int gridWidth, int numberWidth = kNumberColumnWidth) {
    const int excess = layout_detail::numberExcess(numberWidth);
    const int question = layout_detail::atLeastZero((gridWidth - excess) / 2 - 31);
    return {kNumberColumnWidth + excess, question, question + 3, 0};
}

// The question panel takes half of the card area, rounded down; the answer panel the rest.
constexpr int questionPanelHeight(int cardAreaHeight) {
    return layout_detail::atLeastZero(cardAreaHeight / 2);
}

// What a window resize reads, and the heights it sets.
struct ResizeInput {
    int entryPanelHeight = 0;
    int drillPageHeight = 0;
    int cardAreaHeight = 0;
};

struct ResizeHeights {
    int entryPanel = 0;
    int entryMemos = 0;
    int questionPanel = 0;

    bool operator==(const ResizeHeights&) const = default;
};

// The entry panel is at least 4 high, then at most 40 less than the drill page; the second
// rule is applied last and wins when both cannot hold. The memos are 2 less than the panel.
constexpr ResizeHeights resizeHeights(const ResizeInput& in) {
    int panel = std::max(in.entryPanelHeight, 4);
    panel = std::min(panel, in.drillPageHeight - 40);
    panel = layout_detail::atLeastZero(panel);
    return {panel, layout_detail::atLeastZero(panel - 2), questionPanelHeight(in.cardAreaHeight)};
}

} // namespace lexorin::core
