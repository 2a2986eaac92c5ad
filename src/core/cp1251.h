#pragma once

#include <cstddef>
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
