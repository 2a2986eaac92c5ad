#include "core/state/window_placement.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <random>
#include <vector>

namespace lexorin::core {
namespace {

// One desk: a 1920 x 1080 screen with a 1280 x 1024 screen to its right, 200 lower.
const std::vector<ScreenRect> kTwoScreens = {{0, 0, 1920, 1080}, {1920, 200, 1280, 1024}};

struct PlacementCase {
    const char* what;
    std::vector<ScreenRect> screens;
    ScreenRect stored;
    ScreenRect placed;
};

void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << c.what;
}

class WindowPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(WindowPlacement, OnAScreenKeptOffAllMovedOntoTheNearest) {
    EXPECT_EQ(placeOnScreens(GetParam().stored, GetParam().screens), GetParam().placed);
}

// clang-format off
const PlacementCase kCases[] = {
    {"inside the first screen",              kTwoScreens, {72, 66, 651, 438},      {72, 66, 651, 438}},
    {"across both screens",                  kTwoScreens, {1800, 300, 651, 438},   {1800, 300, 651, 438}},
    {"one pixel on the screen",              kTwoScreens, {-650, 10, 651, 438},    {-650, 10, 651, 438}},
    {"touching the left edge from outside",  kTwoScreens, {-651, 10, 651, 438},    {0, 10, 651, 438}},
    {"far left",                             kTwoScreens, {-5000, 500, 651, 438},  {0, 500, 651, 438}},
    {"above the top",                        kTwoScreens, {100, -900, 651, 438},   {100, 0, 651, 438}},
    {"right of the second screen",           kTwoScreens, {4000, 700, 651, 438},   {2549, 700, 651, 438}},
    {"below the second screen",              kTwoScreens, {2500, 3000, 651, 438},  {2500, 786, 651, 438}},
    // Level with the second screen, but the first one is nearer.
    {"below the first screen",               kTwoScreens, {500, 1200, 651, 438},   {500, 642, 651, 438}},
    {"larger than the nearest screen",       kTwoScreens, {5000, 300, 3000, 1100}, {1920, 200, 3000, 1100}},
    {"larger than the desk, on a screen",    kTwoScreens, {10, 20, 9000, 9000},    {10, 20, 3200, 1224}},
    {"empty bounds, corner on a screen",     kTwoScreens, {0, 0, 0, 0},            {0, 0, 0, 0}},
    {"empty bounds off every screen",        kTwoScreens, {-10, -10, 0, 0},        {0, 0, 0, 0}},
    {"negative size off every screen",       kTwoScreens, {-10, -10, -5, -5},      {0, 0, -5, -5}},
    // Moved onto a screen, an empty window's corner lies on it, not one past its right or
    // bottom edge (found by the settings_record fuzz target).
    {"empty bounds right of the screens",    kTwoScreens, {5000, 500, 0, 0},       {3199, 500, 0, 0}},
    {"negative size below the screens",      kTwoScreens, {100, 5000, -5, -5},     {100, 1079, -5, -5}},
    {"bounds at the limits of int",          kTwoScreens, {INT_MAX, INT_MIN, INT_MAX, INT_MAX}, {1920, 200, 3200, 1224}},
    {"screen at a negative position",        {{-1280, 0, 1280, 1024}}, {100, 100, 651, 438}, {-651, 100, 651, 438}},
    {"no screen known",                      {},                       {-5000, -5000, 651, 438}, {-5000, -5000, 651, 438}},
    {"only an empty screen",                 {{0, 0, 0, 0}},           {-5000, 0, 651, 438},     {-5000, 0, 651, 438}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, WindowPlacement, ::testing::ValuesIn(kCases));

// The first start: the design bounds (72, 66, 651 x 438, at least 456 x 300) in the available
// area of the screen, in device-independent pixels.
constexpr ScreenRect kDesign = {72, 66, 651, 438};
constexpr ScreenSize kMinimum = {456, 300};

struct FirstStartCase {
    const char* what;
    ScreenRect area;
    ScreenRect placed;
};

void PrintTo(const FirstStartCase& c, std::ostream* os) {
    *os << c.what;
}

class FirstStartPlacement : public ::testing::TestWithParam<FirstStartCase> {};

TEST_P(FirstStartPlacement, DesignBoundsKeptWhereTheyFitOtherwiseFittedIntoTheArea) {
    const ScreenRect placed = fitIntoArea(kDesign, kMinimum, GetParam().area);
    EXPECT_EQ(placed, GetParam().placed);
    // Whatever the area, the window is never made smaller than its minimum, and where the area
    // holds the minimum, the whole window (its title bar with its buttons) lies inside it.
    EXPECT_GE(placed.width, kMinimum.width);
    EXPECT_GE(placed.height, kMinimum.height);
    const ScreenRect area = GetParam().area;
    if (area.width >= kMinimum.width && area.height >= kMinimum.height) {
        EXPECT_GE(placed.left, area.left);
        EXPECT_GE(placed.top, area.top);
        EXPECT_LE(placed.left + placed.width, area.left + area.width);
        EXPECT_LE(placed.top + placed.height, area.top + area.height);
    }
}

// clang-format off
const FirstStartCase kFirstStartCases[] = {
    {"a 1024 x 768 screen",                         {0, 0, 1024, 768},    {72, 66, 651, 438}},
    {"the design's right and bottom edges exactly", {0, 0, 723, 504},     {72, 66, 651, 438}},
    {"a panel at the left, clear of the design",    {48, 0, 1232, 900},   {72, 66, 651, 438}},
    // 1280 x 900 at a scale factor of 2: too narrow, and the design's bottom edge below it.
    {"1280 x 900 at twice the scale",               {0, 0, 640, 450},     {0, 12, 640, 438}},
    {"the same with a panel on top",                {0, 24, 640, 426},    {0, 24, 640, 426}},
    {"the same with a panel at the bottom",         {0, 0, 640, 420},     {0, 0, 640, 420}},
    {"the size fits, the design place does not",    {0, 0, 700, 480},     {49, 42, 651, 438}},
    {"a screen right of another",                   {1920, 100, 600, 400}, {1920, 100, 600, 400}},
    // 800 x 600 at twice the scale: narrower than the minimum, which still holds.
    {"smaller than the minimum",                    {0, 0, 400, 300},     {0, 0, 456, 300}},
    {"lower than the minimum, a panel on top",      {0, 30, 1000, 270},   {72, 30, 651, 300}},
    {"no area known",                               {0, 0, 0, 0},         {72, 66, 651, 438}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, FirstStartPlacement, ::testing::ValuesIn(kFirstStartCases));

bool inside(const ScreenRect& window, const ScreenRect& area) {
    return window.left >= area.left && window.top >= area.top &&
           window.left + window.width <= area.left + area.width &&
           window.top + window.height <= area.top + area.height;
}

// For any design bounds, minimum and area, what the user needs of a first start: the title bar's
// corner lies in the area, so that the window can be grabbed and its buttons reached; the window
// lies wholly in the area whenever its minimum fits there; it is never larger than designed nor
// smaller than its minimum; and bounds that fit are left alone.
TEST(FirstStartPlacementProperty, AnyAreaTitleBarInReachNeverBelowTheMinimum) {
    std::mt19937 random(20261217);
    const auto between = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    for (int i = 0; i < 20000; ++i) {
        const ScreenSize minimum{between(1, 800), between(1, 600)};
        const ScreenRect design{between(-3000, 3000), between(-3000, 3000),
                                between(minimum.width, 2000), between(minimum.height, 1500)};
        const ScreenRect area{between(-2000, 2000), between(-2000, 2000), between(1, 2500),
                              between(1, 2000)};
        const ScreenRect placed = fitIntoArea(design, minimum, area);
        SCOPED_TRACE(::testing::Message()
                     << "design " << design.left << "," << design.top << " " << design.width << "x"
                     << design.height << ", minimum " << minimum.width << "x" << minimum.height
                     << ", area " << area.left << "," << area.top << " " << area.width << "x"
                     << area.height);
        ASSERT_GE(placed.left, area.left);
        ASSERT_GE(placed.top, area.top);
        ASSERT_LT(placed.left, area.left + area.width);
        ASSERT_LT(placed.top, area.top + area.height);
        ASSERT_GE(placed.width, minimum.width);
        ASSERT_GE(placed.height, minimum.height);
        ASSERT_LE(placed.width, design.width);
        ASSERT_LE(placed.height, design.height);
        if (minimum.width <= area.width && minimum.height <= area.height)
            ASSERT_TRUE(inside(placed, area));
        if (inside(design, area))
            ASSERT_EQ(placed, design);
    }
}

} // namespace
} // namespace lexorin::core
