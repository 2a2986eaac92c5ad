#pragma once
// UTF-8 one character at a time: the one decoder and the one encoder every reader and writer of
// the core uses (the scans of whole texts are in cp1251.h). Well-formed means what Unicode
// means: the shortest form of a code point up to U+10FFFF that is no surrogate.

#include <cstddef>
#include <string>
#include <string_view>

namespace lexorin::core {

// The number of bytes of the sequence a byte leads: 1 for ASCII, 2 to 4 for a lead byte that
// can start a well-formed sequence (C2..F4), 0 for a byte that starts none (a continuation byte,
// C0, C1, F5..FF).
constexpr std::size_t utf8SequenceLength(unsigned char lead) noexcept {
    if (lead < 0x80)
        return 1;
    if (lead < 0xC2)
        return 0;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    return lead < 0xF5 ? 4 : 0;
}

// One character of a UTF-8 text; a length of 0 is no character.
struct Utf8Char {
    char32_t code = 0;
    std::size_t length = 0;
};

// The well-formed character text starts with, or a length of 0 when text is empty or does not
// start with one: a stray continuation byte, a sequence cut short or broken by a byte that does
// not continue it, an overlong form, a surrogate, a code point above U+10FFFF.
constexpr Utf8Char decodeUtf8Char(std::string_view text) noexcept {
    if (text.empty())
        return {};
    const auto lead = static_cast<unsigned char>(text.front());
    const std::size_t length = utf8SequenceLength(lead);
    if (length <= 1)
        return {lead, length};
    if (text.size() < length)
        return {};
    char32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80)
            return {};
        code = (code << 6) | (next & 0x3F);
    }
    // The lead bytes already rule out the overlong two-byte forms and the code points past
    // U+13FFFF; these are the rest.
    constexpr char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return {};
    return {code, length};
}

// The length in bytes of the well-formed UTF-8 character that text starts with, or 0 (see
// decodeUtf8Char).
constexpr std::size_t utf8CharLength(std::string_view text) noexcept {
    return decodeUtf8Char(text).length;
}

// Appends the UTF-8 form of one code point (below U+110000, not a surrogate) to out.
inline void appendUtf8(char32_t codePoint, std::string& out) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

} // namespace lexorin::core
