#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lexorin::core {

// Windows-1251 <-> UTF-8. Every one of the 256 bytes maps to one code point; the one byte the
// code page leaves undefined (0x98) maps to U+0098, so that decoding never loses a byte and
// encoding gives it back.

// Appends the UTF-8 form of the Windows-1251 bytes to out.
void appendCp1251AsUtf8(std::string_view cp1251, std::string& out);
std::string cp1251ToUtf8(std::string_view cp1251);
// Writes the UTF-8 form of the Windows-1251 bytes to out, which has room for three times as
// many bytes and one more, and returns the end of what it wrote.
char* writeCp1251AsUtf8(std::string_view cp1251, char* out);

// Appends the Windows-1251 form of the UTF-8 text to out and returns true, or returns false
// (out then holds an unspecified prefix) when the text holds a character the code page lacks
// or is not valid UTF-8.
bool appendUtf8AsCp1251(std::string_view utf8, std::string& out);

// Writes the Windows-1251 form of the UTF-8 text to `out`, which has room for utf8.size() bytes
// (the form is never longer), and returns the end of what it wrote; null (with an unspecified
// prefix written) when the text holds a character the code page lacks or is not valid UTF-8.
char* writeUtf8AsCp1251(std::string_view utf8, char* out);

// A few ASCII bytes, looked for eight at a time.
class AsciiStops {
public:
    // stops: at most six ASCII bytes.
    explicit AsciiStops(std::string_view stops);
    bool has(unsigned char byte) const noexcept { return byte < 0x80 && m_stop[byte]; }
    // Whether any of the eight bytes of word is a stop.
    bool inWord(std::uint64_t word) const noexcept {
        std::uint64_t found = 0;
        for (std::size_t i = 0; i < m_count; ++i) {
            const std::uint64_t v = word ^ m_patterns[i];
            found |= (v - 0x0101010101010101ULL) & ~v;
        }
        return (found & 0x8080808080808080ULL) != 0;
    }

    // Each stop repeated in the eight bytes of a word.
    const std::uint64_t* patterns() const noexcept { return m_patterns.data(); }
    std::size_t count() const noexcept { return m_count; }

private:
    std::array<bool, 128> m_stop{};
    std::array<std::uint64_t, 6> m_patterns{};
    std::size_t m_count = 0;
};

// writeCp1251AsUtf8, but null when the text holds one of the stops.
char* writeCp1251AsUtf8Unless(std::string_view cp1251, const AsciiStops& stops, char* out);

// Writes the Windows-1251 form of UTF-8 text up to the first of a few ASCII bytes (the stops)
// or the first character the code page lacks (or malformed sequence), for splitting text as it
// is converted.
class Cp1251UpToStops {
public:
    // stops: at most six ASCII bytes.
    explicit Cp1251UpToStops(std::string_view stops) : m_stops(stops) {}
    struct Result {
        std::size_t read; // bytes of the text converted: the stop, if any, is at utf8[read]
        char* end;        // the end of what was written
    };
    // out has room for utf8.size() bytes; bytes past the end returned may be overwritten.
    Result operator()(std::string_view utf8, char* out) const;

private:
    AsciiStops m_stops;
};

// True when every character of the UTF-8 text exists in Windows-1251.
bool fitsCp1251(std::string_view utf8);

// True when bytes is well-formed UTF-8 (no overlongs, no surrogates, nothing above U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// The result of scanning bytes for well-formed UTF-8: the length of the longest prefix made of
// whole well-formed sequences, and whether that prefix holds a sequence of more than one byte.
// A scan that stops less than four bytes before the end may have met a sequence that the next
// block of a file completes.
struct Utf8Scan {
    std::size_t validLength = 0;
    bool hasMultiByte = false;
};
Utf8Scan scanUtf8(std::string_view bytes);

} // namespace lexorin::core
