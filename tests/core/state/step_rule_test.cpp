/*
 * Tests the delay step rule and the up-down press that uses it. `delayStep` picks a step from the
 * current value, and `upDownPress` moves a value by that step, clamped to a minimum and maximum.
 * The walk tests chain presses until a limit stops the value, so they check both functions
 * together.
 */
#include "core/state/step_rule.h"

#include <gtest/gtest.h>

#include <ostream>

#include <vector>

namespace lexorin::core {
namespace {

struct StepCase {
    int value;
    int step;
};

// gtest prints this in a failing case's name and message instead of the raw struct bytes.
void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.value;
}

class DelayStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(DelayStep, FollowsTheValueReached) {
    EXPECT_EQ(delayStep(GetParam().value), GetParam().step);
}

// Each pair sits on either side of a threshold: 399/400, 1000/1001 and 2000/2001.
INSTANTIATE_TEST_SUITE_P(Boundaries, DelayStep,
                         ::testing::Values(StepCase{0, 50}, StepCase{50, 50}, StepCase{399, 50},
                                           StepCase{400, 100}, StepCase{1000, 100},
                                           StepCase{1001, 300}, StepCase{2000, 300},
                                           StepCase{2001, 500}, StepCase{30000, 500}));

// Presses an arrow of a delay up-down from value until the value stops changing.
std::vector<int> walk(int value, Press press, int min) {
    std::vector<int> values{value};
    for (;;) {
        // The step comes from the value before the press, so a press can cross a threshold. For
        // example, 1000 goes up by 100 to 1100, while 1100 goes down by 300 to 800.
        const int next = upDownPress(value, delayStep(value), press, min, 30000);
        // Clamping makes a press at a limit return the same value, and that ends the walk.
        if (next == value)
            return values;
        values.push_back(value = next);
    }
}

// Appends first, first + by, ... up to last.
void appendRun(std::vector<int>& values, int first, int last, int by) {
    for (int v = first; v <= last; v += by)
        values.push_back(v);
}

TEST(DelayWalk, UpFrom50) {
    std::vector<int> expected;
    appendRun(expected, 50, 400, 50);
    appendRun(expected, 500, 1000, 100);
    for (const int v : {1100, 1400, 1700, 2000})
        expected.push_back(v);
    // Each run stops at the last value not above its end. Here 29800 is the last; the next press,
    // 29800 + 500, is clamped to 30000.
    appendRun(expected, 2300, 29800, 500);
    expected.push_back(30000);
    EXPECT_EQ(walk(50, Press::Up, 50), expected);
}

TEST(DelayWalk, DownFrom3000ToEachDelaysMinimum) {
    // The steps here are 500 down to 2000, 300 down to 800, 100 down to 300, then 50 down to the
    // minimum.
    std::vector<int> expected{3000, 2500, 2000, 1700, 1400, 1100, 800, 700, 600,
                              500,  400,  300,  250,  200,  150,  100, 50};
    EXPECT_EQ(walk(3000, Press::Down, 50), expected) << "question delay";
    // With an answer delay's minimum of 0, one more press of 50 reaches 0.
    expected.push_back(0);
    EXPECT_EQ(walk(3000, Press::Down, 0), expected) << "answer delay";
}

struct PressCase {
    const char* name;
    int value;
    int step;
    Press press;
    int min;
    int max;
    int result;
};

void PrintTo(const PressCase& c, std::ostream* os) {
    *os << c.name;
}

// The cases include values outside the range and values at the int limits. Those must come back to
// the nearest limit without overflowing on value plus or minus step.
class UpDownPress : public ::testing::TestWithParam<PressCase> {};

TEST_P(UpDownPress, MovesByTheStepWithinTheLimits) {
    const PressCase& c = GetParam();
    EXPECT_EQ(upDownPress(c.value, c.step, c.press, c.min, c.max), c.result);
}

// The delay cases take their step from the step rule, as the window does.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpDownPress,
    ::testing::Values(
        PressCase{"Up400", 400, delayStep(400), Press::Up, 50, 30000, 500},
        PressCase{"Up1000", 1000, delayStep(1000), Press::Up, 50, 30000, 1100},
        PressCase{"Up2000", 2000, delayStep(2000), Press::Up, 50, 30000, 2300},
        PressCase{"Down1100Skips1000", 1100, delayStep(1100), Press::Down, 50, 30000, 800},
        PressCase{"Up29800EndsAtTheLimit", 29800, delayStep(29800), Press::Up, 50, 30000, 30000},
        PressCase{"UpAtMaximum", 30000, delayStep(30000), Press::Up, 50, 30000, 30000},
        PressCase{"QuestionDelayDownAtMinimum", 50, delayStep(50), Press::Down, 50, 30000, 50},
        PressCase{"AnswerDelayDownTo0", 50, delayStep(50), Press::Down, 0, 30000, 0},
        PressCase{"AnswerDelayDownAt0", 0, delayStep(0), Press::Down, 0, 30000, 0},
        PressCase{"AnswerDelayUpFrom0", 0, delayStep(0), Press::Up, 0, 30000, 50},
        PressCase{"CountUp", 8, 1, Press::Up, 1, 99, 9},
        PressCase{"CountDown", 8, 1, Press::Down, 1, 99, 7},
        PressCase{"CountUpAtMaximum", 99, 1, Press::Up, 1, 99, 99},
        PressCase{"CountDownAtMinimum", 1, 1, Press::Down, 1, 99, 1},
        PressCase{"AboveTheRangeComesBack", 40000, 500, Press::Up, 50, 30000, 30000},
        PressCase{"BelowTheRangeComesBack", -7, 1, Press::Up, 1, 99, 1},
        PressCase{"NoOverflowAtTheTop", 2147483647, 500, Press::Up, 0, 30000, 30000},
        PressCase{"NoOverflowAtTheBottom", -2147483647 - 1, 500, Press::Down, 0, 30000, 0}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace lexorin::core
