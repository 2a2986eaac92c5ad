#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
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
    // A source that draws from here on exactly what this one will: to make a shuffle again, or
    // to work out what it did, without keeping its draws.
    virtual std::unique_ptr<RandomSource> clone() const = 0;
    // For a source whose bulk draws (fill) come from a BulkRandom: that generator's state, from
    // which BulkRandom draws the same. A shuffle draws through fill only, so these 32 bytes
    // record it.
    virtual std::optional<std::array<std::uint64_t, 4>> bulkState() const { return std::nullopt; }
};

// The fast generator of bulk draws (xoshiro256**), on its own: it makes a shuffle again from
// the state a ClockSeededRandom had before it.
class BulkRandom final : public RandomSource {
public:
    // A state of all zero is replaced by a fixed one: the generator cannot leave zero.
    explicit BulkRandom(const std::array<std::uint64_t, 4>& state);
    // As fill(n) for one value.
    int below(int n) override;
    void fill(int n, std::span<int> out) override;
    std::unique_ptr<RandomSource> clone() const override;
    std::optional<std::array<std::uint64_t, 4>> bulkState() const override { return m_state; }
    std::uint64_t next() noexcept;

private:
    std::array<std::uint64_t, 4> m_state;
};

// The program's source: seeded once from the clock.
class ClockSeededRandom final : public RandomSource {
public:
    ClockSeededRandom();
    int below(int n) override;
    void fill(int n, std::span<int> out) override;
    std::unique_ptr<RandomSource> clone() const override;
    std::optional<std::array<std::uint64_t, 4>> bulkState() const override {
        return m_bulk.bulkState();
    }

private:
    std::mt19937_64 m_engine;
    // The bulk draws come from a small, fast generator seeded from the engine, so that
    // shuffling a million cards is not held up by the engine.
    BulkRandom m_bulk;
};

} // namespace lexorin::core
