#pragma once

#include "core/text/cp1251.h"

#include <cstddef>
#include <string_view>

namespace lexorin::core {

// The length in bytes of the well-formed UTF-8 character that text starts with, or 0 when text
// is empty or does not start with one (a stray continuation byte, a cut or overlong sequence).
inline std::size_t utf8CharLength(std::string_view text) {
    if (text.empty())
        return 0;
    const auto lead = static_cast<unsigned char>(text.front());
    std::size_t length = 0;
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        length = 2;
    else if ((lead & 0xF0) == 0xE0)
        length = 3;
    else if ((lead & 0xF8) == 0xF0)
        length = 4;
    if (length == 0 || length > text.size() || !isValidUtf8(text.substr(0, length)))
        return 0;
    return length;
}

} // namespace lexorin::core
