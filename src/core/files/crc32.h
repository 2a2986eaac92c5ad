#pragma once

#include <cstdint>
#include <string_view>

namespace lexorin::core {

// CRC-32 (the polynomial of zlib and PNG) of bytes, continuing from crc: the checksum of the
// program's own files (the crash journal's records, the speech choices).
std::uint32_t crc32(std::string_view bytes, std::uint32_t crc = 0);

} // namespace lexorin::core
