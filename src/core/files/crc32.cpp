/*
 * Computes CRC-32 with a table built at compile time: each entry is the checksum of one byte
 * value, and crc32 folds the bytes in one at a time through it.
 */
#include "core/files/crc32.h"

#include <array>

namespace lexorin::core {

namespace {

constexpr std::array<std::uint32_t, 256> makeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = makeCrcTable();

} // namespace

std::uint32_t crc32(std::string_view bytes, std::uint32_t crc) {
    // The running value is kept inverted, so inverting on entry and on return lets one call
    // continue from another's result.
    crc = ~crc;
    for (const char c : bytes)
        crc = kCrcTable[(crc ^ static_cast<unsigned char>(c)) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

} // namespace lexorin::core
