#pragma once
// The characters and names of XML, for the parts of the streaming XML reader (xml_stream.h).

#include "core/text/utf8_char.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace lexorin::core::xml {

inline constexpr std::string_view kBadChar = "недопустимый знак в XML";
inline constexpr std::string_view kSyntax = "ошибка в записи XML";

constexpr bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

constexpr bool isControl(unsigned char c) {
    return c < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

// U+FFFE and U+FFFF, which XML does not allow, at s[p] (whose byte is 0xEF).
inline bool isNonCharacter(std::string_view s, std::size_t p) {
    return p + 2 < s.size() && static_cast<unsigned char>(s[p + 1]) == 0xBF &&
           (static_cast<unsigned char>(s[p + 2]) & 0xFE) == 0xBE;
}

// The characters outside ASCII that may start a name (NameStartChar), as the fifth edition of
// XML 1.0 has them. Earlier editions (and expat) take fewer: a name of theirs is one of this
// edition too, not the other way round.
constexpr bool nameStartCode(char32_t c) {
    return (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) ||
           (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
           (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0xEFFFF);
}

// The same for the characters outside ASCII that may continue a name (NameChar).
constexpr bool nameCode(char32_t c) {
    return nameStartCode(c) || c == 0xB7 || (c >= 0x300 && c <= 0x36F) ||
           (c >= 0x203F && c <= 0x2040);
}

inline constexpr std::array<unsigned char, 256> kAsciiName = [] {
    // 1: may start a name, 2: may only continue one.
    std::array<unsigned char, 256> kinds{};
    for (int c = 'a'; c <= 'z'; ++c)
        kinds[c] = 1;
    for (int c = 'A'; c <= 'Z'; ++c)
        kinds[c] = 1;
    kinds['_'] = kinds[':'] = 1;
    for (int c = '0'; c <= '9'; ++c)
        kinds[c] = 2;
    kinds['-'] = kinds['.'] = 2;
    return kinds;
}();

// The end of the name that starts at s[p] (p itself when none starts there), or npos when the
// text ends before the name can be told to have ended.
inline std::size_t nameEnd(std::string_view s, std::size_t p) {
    const std::size_t start = p;
    while (p < s.size()) {
        const auto c = static_cast<unsigned char>(s[p]);
        if (c < 0x80) {
            const unsigned char kind = kAsciiName[c];
            if (kind == 0 || (kind == 2 && p == start))
                return p;
            ++p;
            continue;
        }
        // A character cut by the end of the text may yet turn out to belong to the name.
        if (p + utf8SequenceLength(c) > s.size())
            return std::string_view::npos;
        const Utf8Char code = decodeUtf8Char(s.substr(p));
        if (code.length == 0 || !(p == start ? nameStartCode(code.code) : nameCode(code.code)))
            return p;
        p += code.length;
    }
    return std::string_view::npos;
}

inline std::size_t skipSpace(std::string_view s, std::size_t p) {
    while (p < s.size() && isSpace(s[p]))
        ++p;
    return p;
}

// s[from..] starts with what, or with the start of it where s ends first.
enum class Prefix { No, Cut, Yes };
inline Prefix startsWith(std::string_view s, std::size_t from, std::string_view what) {
    const std::string_view rest = s.substr(from, what.size());
    if (rest.size() < what.size())
        return what.starts_with(rest) ? Prefix::Cut : Prefix::No;
    return rest == what ? Prefix::Yes : Prefix::No;
}

} // namespace lexorin::core::xml
