#pragma once

#include <algorithm>
#include <cstdint>

namespace lexorin::core {

// The step of the two delay up-downs, found from the value an up-down has reached and used by
// its next press: 50 below 400, 100 from 400 to 1000, 300 from 1001 to 2000, 500 above 2000.
// Because it follows the value reached, walking down does not retrace a walk up: up from 1000
// goes to 1100 (step 100), but down from 1100 goes to 800 (step 300).
constexpr int delayStep(int value) {
    int step = value < 400 ? 50 : 100;
    if (value > 1000)
        step = 300;
    if (value > 2000)
        step = 500;
    return step;
}

enum class Press { Up, Down };

// The value an up-down holds after one press of an arrow: value moved by step, ending at the
// nearer limit when the step would cross it. A value already outside [min, max] comes back
// inside it.
constexpr int upDownPress(int value, int step, Press press, int min, int max) {
    const std::int64_t moved =
        press == Press::Up ? std::int64_t{value} + step : std::int64_t{value} - step;
    return static_cast<int>(std::clamp<std::int64_t>(moved, min, max));
}

} // namespace lexorin::core
