#pragma once

#include <cstdint>
#include <random>

namespace lexorin::core {

// A uniform integer source, injectable so that tests fix the sequence of draws.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A uniform integer in 0..n-1; n is at least 1.
    virtual int below(int n) = 0;
};

// The program's source: seeded once from the clock.
class ClockSeededRandom final : public RandomSource {
public:
    ClockSeededRandom();
    int below(int n) override;

private:
    std::mt19937_64 m_engine;
};

} // namespace lexorin::core
