#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/text/simd.h"

namespace lexorin::core {

// Finds the line feeds of a text one after the other, for a reader that asks for the end of
// each short line in turn: the text is looked at 64 bytes at a time and the positions of all
// the line feeds in those bytes are kept as bits, so that finding the next one is mostly a bit
// scan instead of a search call per line. The text must not change while the finder is used.
class LineEnds {
public:
    explicit LineEnds(std::string_view text) noexcept : m_text(text) {}

    // The position of the first LF at or after `from`, or the size of the text when there is
    // none.
    std::size_t next(std::size_t from) noexcept {
        const std::size_t size = m_text.size();
        while (from < size) {
            const std::size_t block = from & ~(kBlock - 1);
            if (block + kBlock > size)
                return tail(from);
            if (block != m_block) {
                m_block = block;
                m_bits = simd::byteBits(m_text.data() + block, '\n');
            }
            const std::uint64_t ahead = m_bits & (~std::uint64_t{0} << (from - block));
            if (ahead != 0)
                return block + static_cast<std::size_t>(std::countr_zero(ahead));
            from = block + kBlock;
        }
        return size;
    }

private:
    static constexpr std::size_t kBlock = 64;
    static constexpr std::size_t kNoBlock = ~std::size_t{0};

    // Past the last whole block.
    std::size_t tail(std::size_t from) const noexcept {
        const void* found = std::memchr(m_text.data() + from, '\n', m_text.size() - from);
        return found != nullptr
                   ? static_cast<std::size_t>(static_cast<const char*>(found) - m_text.data())
                   : m_text.size();
    }

    std::string_view m_text;
    std::size_t m_block = kNoBlock;
    std::uint64_t m_bits = 0;
};

} // namespace lexorin::core
