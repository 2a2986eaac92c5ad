/*
 * Table-driven test of placeOnScreens: each case gives the screens, the stored window bounds and
 * the bounds expected back. Windows that touch any screen keep their place, and windows off every
 * screen are moved onto the nearest one. Oversized windows keep their size or are cut to the desk,
 * and with no usable screen the bounds are returned unchanged. PrintTo names each case by its
 * description.
 */
#include "core/window_placement.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <vector>

namespace lexorin::core {
namespace {

// One desk: a 1920 x 1080 screen with a 1280 x 1024 screen to its right, 200 lower.
const std::vector<ScreenRect> kTwoScreens = {{0, 0, 1920, 1080}, {1920, 200, 1280, 1024}};

// One row of the table: what is printed as the case's name, stored goes into placeOnScreens with
// screens, and placed is the exact result expected, size included.
struct PlacementCase {
    const char* what;
    std::vector<ScreenRect> screens;
    ScreenRect stored;
    ScreenRect placed;
};

// GoogleTest finds this overload by argument-dependent lookup when it prints a parameter, so a
// failing case is reported by its description rather than a byte dump.
void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << c.what;
}

class WindowPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(WindowPlacement, OnAScreenKeptOffAllMovedOntoTheNearest) {
    // For "right of the second screen", that screen's right edge is 1920 + 1280 = 3200, so x 4000
    // becomes 3200 - 651 = 2549. The y of 700 stays, since 700 + 438 = 1138 is within 200..1224.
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

} // namespace
} // namespace lexorin::core
