#include "random_source.h"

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

} // namespace lexorin::core
