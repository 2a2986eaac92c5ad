#pragma once

// The processor's wide instructions, in one place: whether they are there, the one switch that
// turns them off, the byte searches every reader shares, and the table of gathers that the
// Windows-1251 conversions shuffle with. Every wide path has a plain twin that gives the same
// result; the tests and fuzz targets run both by turning the wide ones off (PlainPaths).
//
// SSE2 is part of every x86-64 processor and is used wherever the compiler has it; SSSE3 with
// POPCNT is asked of the processor at start-up and used only where it answers yes. The kernels
// that use SSSE3 are declared with LEXORIN_SSSE3_TARGET and taken only when ssse3() holds.

#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#define LEXORIN_SIMD_SSE2 1
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <tmmintrin.h>
#define LEXORIN_SIMD_SSSE3 1
#define LEXORIN_SSSE3_TARGET __attribute__((target("ssse3,popcnt")))
#endif

namespace lexorin::core::simd {

namespace detail {
// Set while the plain paths are forced.
inline std::atomic<bool> g_plain{false};
// Whether the processor has SSSE3 and POPCNT.
bool processorHasSsse3() noexcept;
inline const bool kProcessorHasSsse3 = processorHasSsse3();
} // namespace detail

// Whether the SSE2 steps are taken: compiled in, and not switched off.
inline bool sse2() noexcept {
#if defined(LEXORIN_SIMD_SSE2)
    return !detail::g_plain.load(std::memory_order_relaxed);
#else
    return false;
#endif
}

// Whether the SSSE3 kernels are taken: the processor has them, and they are not switched off.
inline bool ssse3() noexcept {
#if defined(LEXORIN_SIMD_SSSE3)
    return detail::kProcessorHasSsse3 && !detail::g_plain.load(std::memory_order_relaxed);
#else
    return false;
#endif
}

// While one lives, every wide path is left for its plain twin (or taken again, with false).
// For tests and fuzz targets; set it before readers run, not while they do.
class PlainPaths {
public:
    explicit PlainPaths(bool plain = true) noexcept
        : m_was(detail::g_plain.exchange(plain, std::memory_order_relaxed)) {}
    ~PlainPaths() { detail::g_plain.store(m_was, std::memory_order_relaxed); }
    PlainPaths(const PlainPaths&) = delete;
    PlainPaths& operator=(const PlainPaths&) = delete;

private:
    bool m_was;
};

// ---- Byte searches

// The first byte in [p, end) that equals one of `set`, or end.
template <std::size_t N>
inline const char* findFirstOf(const char* p, const char* end,
                               const std::array<char, N>& set) noexcept {
#if defined(LEXORIN_SIMD_SSE2)
    if (sse2()) {
        for (; end - p >= 16; p += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            __m128i hits = _mm_setzero_si128();
            for (const char c : set)
                hits = _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)));
            const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
            if (mask != 0)
                return p + std::countr_zero(mask);
        }
    }
#endif
    for (; p != end; ++p)
        for (const char c : set)
            if (*p == c)
                return p;
    return end;
}

// Bit i is set when byte i of the 64 bytes at `at` equals `byte`.
inline std::uint64_t byteBits(const char* at, char byte) noexcept {
#if defined(LEXORIN_SIMD_SSE2)
    if (sse2()) {
        const __m128i wanted = _mm_set1_epi8(byte);
        std::uint64_t bits = 0;
        for (int part = 0; part < 4; ++part) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * part));
            const auto mask =
                static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)));
            bits |= std::uint64_t{mask} << (16 * part);
        }
        return bits;
    }
#endif
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < 64; ++i)
        bits |= std::uint64_t{at[i] == byte} << i;
    return bits;
}

// How many bytes of the text equal `byte`.
inline std::size_t countByte(std::string_view text, char byte) noexcept {
    std::size_t count = 0;
    std::size_t at = 0;
    for (; at + 64 <= text.size(); at += 64)
        count += static_cast<std::size_t>(std::popcount(byteBits(text.data() + at, byte)));
    for (; at < text.size(); ++at)
        count += text[at] == byte ? 1 : 0;
    return count;
}

// ---- The table of gathers

// Shuffle controls that gather the bytes of eight whose bit in the index is set to the front,
// the rest of the sixteen zero (0x80). The first eight of each serve a gather of eight.
constexpr std::array<std::array<unsigned char, 16>, 256> makeGathers() {
    std::array<std::array<unsigned char, 16>, 256> gathers{};
    for (std::size_t mask = 0; mask < 256; ++mask) {
        std::size_t to = 0;
        for (unsigned char from = 0; from < 8; ++from) {
            if ((mask >> from) & 1)
                gathers[mask][to++] = from;
        }
        for (; to < 16; ++to)
            gathers[mask][to] = 0x80;
    }
    return gathers;
}
alignas(16) inline constexpr std::array<std::array<unsigned char, 16>, 256> kGathers =
    makeGathers();

} // namespace lexorin::core::simd
