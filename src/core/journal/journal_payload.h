/*
 * Decodes journal record payloads from the front of a byte view. PayloadReader reads one byte, a
 * 7-bit varint, a little-endian 64-bit value or a length-prefixed text, and listIdOf checks a
 * decoded byte against ListId.
 */
#pragma once

// Reading the payloads of the journal's records: shared by the framing and the change records.
#include "core/cards/list_change.h"

#include <cstdint>
#include <string_view>

namespace lexorin::core::journal_detail {

// Reads a payload front to back; every read fails (and keeps failing) past the end.
class PayloadReader {
public:
    explicit PayloadReader(std::string_view bytes) : m_rest(bytes) {}

    bool byte(std::uint8_t& value) {
        if (m_rest.empty())
            return false;
        value = static_cast<std::uint8_t>(m_rest.front());
        m_rest.remove_prefix(1);
        return true;
    }
    bool varint(std::uint64_t& value) {
        value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            std::uint8_t b = 0;
            if (!byte(b))
                return false;
            // The tenth byte lands at bit 63, where only its lowest bit fits, so anything above 1
            // would overflow 64 bits.
            if (shift == 63 && b > 1)
                return false;
            value |= std::uint64_t{b & 0x7Fu} << shift;
            if ((b & 0x80) == 0)
                return true;
        }
        // Ten bytes, each with the continuation bit set, are too long for 64 bits.
        return false;
    }
    bool fixed64(std::uint64_t& value) {
        if (m_rest.size() < 8)
            return false;
        value = 0;
        for (std::size_t i = 0; i < 8; ++i)
            value |= std::uint64_t{static_cast<unsigned char>(m_rest[i])} << (8 * i);
        m_rest.remove_prefix(8);
        return true;
    }
    bool text(std::string_view& value) {
        std::uint64_t length = 0;
        if (!varint(length) || length > m_rest.size())
            return false;
        value = m_rest.substr(0, static_cast<std::size_t>(length));
        m_rest.remove_prefix(static_cast<std::size_t>(length));
        return true;
    }
    std::string_view rest() const noexcept { return m_rest; }
    bool atEnd() const noexcept { return m_rest.empty(); }

private:
    std::string_view m_rest;
};

inline bool listIdOf(std::uint8_t value, ListId& id) {
    // Accepts values from 0 through Learnt's value; anything larger fails and leaves id untouched.
    if (value > static_cast<std::uint8_t>(ListId::Learnt))
        return false;
    id = static_cast<ListId>(value);
    return true;
}

} // namespace lexorin::core::journal_detail
