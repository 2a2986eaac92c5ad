#include "core/cards/random_source.h"

#include <algorithm>
#include <chrono>

namespace lexorin::core {

namespace {
std::uint64_t clockSeed() {
    // The clock alone would give two instances started in the same tick the same order of
    // cards; mixing in random_device separates them where the platform provides entropy.
    const auto ticks = static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
    std::random_device device;
    const std::uint64_t entropy = (static_cast<std::uint64_t>(device()) << 32) | device();
    return ticks ^ entropy;
}

std::array<std::uint64_t, 4> seedFrom(std::mt19937_64& engine) {
    std::array<std::uint64_t, 4> state;
    for (std::uint64_t& word : state)
        word = engine();
    return state;
}

} // namespace

BulkRandom::BulkRandom(const std::array<std::uint64_t, 4>& state) : m_state(state) {
    if ((m_state[0] | m_state[1] | m_state[2] | m_state[3]) == 0)
        m_state = {0x9E3779B97F4A7C15u, 0xBF58476D1CE4E5B9u, 0x94D049BB133111EBu, 1};
}

namespace {

// One step of xoshiro256**: the output, and the state moved on.
inline std::uint64_t step(std::array<std::uint64_t, 4>& state) noexcept {
    const auto rotate = [](std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); };
    const std::uint64_t result = rotate(state[1] * 5, 7) * 9;
    const std::uint64_t shifted = state[1] << 17;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= shifted;
    state[3] = rotate(state[3], 45);
    return result;
}

} // namespace

std::uint64_t BulkRandom::next() noexcept {
    return step(m_state);
}

int BulkRandom::below(int n) {
    int value = 0;
    fill(n, std::span(&value, 1));
    return value;
}

void BulkRandom::fill(int n, std::span<int> out) {
    if (n <= 1) {
        std::fill(out.begin(), out.end(), 0);
        return;
    }
    // Two draws from each 64-bit output, its low half first, each mapped onto 0..n-1 by a
    // multiplication; the few products that would make some values likelier are passed over
    // (Lemire's method). A half left over when `out` is full is dropped.
    const auto range = static_cast<std::uint32_t>(n);
    const std::uint32_t threshold = (0u - range) % range;
    // The state is worked on in a copy the compiler can keep in registers.
    std::array<std::uint64_t, 4> state = m_state;
    int* to = out.data();
    int* const end = to + out.size();
    while (to != end) {
        const std::uint64_t bits = step(state);
        const std::uint64_t low = (bits & 0xFFFFFFFFu) * range;
        if (static_cast<std::uint32_t>(low) >= threshold) {
            *to++ = static_cast<int>(low >> 32);
            if (to == end)
                break;
        }
        const std::uint64_t high = (bits >> 32) * range;
        if (static_cast<std::uint32_t>(high) >= threshold)
            *to++ = static_cast<int>(high >> 32);
    }
    m_state = state;
}

std::unique_ptr<RandomSource> BulkRandom::clone() const {
    return std::make_unique<BulkRandom>(*this);
}

ClockSeededRandom::ClockSeededRandom() : m_engine(clockSeed()), m_bulk(seedFrom(m_engine)) {}

int ClockSeededRandom::below(int n) {
    if (n <= 1)
        return 0;
    std::uniform_int_distribution<int> distribution(0, n - 1);
    return distribution(m_engine);
}

void ClockSeededRandom::fill(int n, std::span<int> out) {
    m_bulk.fill(n, out);
}

std::unique_ptr<RandomSource> ClockSeededRandom::clone() const {
    return std::make_unique<ClockSeededRandom>(*this);
}

} // namespace lexorin::core
