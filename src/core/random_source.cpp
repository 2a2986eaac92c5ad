#include "random_source.h"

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
} // namespace

ClockSeededRandom::ClockSeededRandom() : m_engine(clockSeed()) {}

int ClockSeededRandom::below(int n) {
    if (n <= 1)
        return 0;
    std::uniform_int_distribution<int> distribution(0, n - 1);
    return distribution(m_engine);
}

void ClockSeededRandom::fill(int n, std::span<int> out) {
    if (n <= 1) {
        std::fill(out.begin(), out.end(), 0);
        return;
    }
    // Two draws from each 64-bit output, each mapped onto 0..n-1 by a multiplication; the few
    // products that would make some values likelier are drawn again (Lemire's method).
    const auto range = static_cast<std::uint32_t>(n);
    const std::uint32_t threshold = (0u - range) % range;
    std::uint64_t bits = 0;
    int bitsLeft = 0;
    for (int& value : out) {
        for (;;) {
            if (bitsLeft == 0) {
                bits = m_engine();
                bitsLeft = 2;
            }
            const auto word = static_cast<std::uint32_t>(bits);
            bits >>= 32;
            --bitsLeft;
            const std::uint64_t product = std::uint64_t{word} * range;
            if (static_cast<std::uint32_t>(product) >= threshold) {
                value = static_cast<int>(product >> 32);
                break;
            }
        }
    }
}

} // namespace lexorin::core
