#pragma once

#include <cstdint>
#include <random>
#include <span>

namespace lexorin::core {

// A uniform integer source, injectable so that tests fix the sequence of draws.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A uniform integer in 0..n-1; n is at least 1.
    virtual int below(int n) = 0;
    // Fills out with uniform integers in 0..n-1, drawn one after the other: by default as as many
    // calls of below(n) would; a source may draw them in bulk, faster.
    virtual void fill(int n, std::span<int> out) {
        for (int& value : out)
            value = below(n);
    }
};

// The program's source: seeded once from the clock.
class ClockSeededRandom final : public RandomSource {
public:
    ClockSeededRandom();
    int below(int n) override;
    void fill(int n, std::span<int> out) override;

private:
    // A draw of 64 bits for bulk draws: a small, fast generator (xoshiro256**), seeded from the
    // engine, so that shuffling a million cards is not held up by the engine.
    std::uint64_t nextBulkBits() noexcept;

    std::mt19937_64 m_engine;
    std::uint64_t m_bulk[4];
};

} // namespace lexorin::core
