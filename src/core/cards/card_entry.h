#pragma once

#include "core/text/utf8_char.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace lexorin::core {

// The rules of typing a card into the entry memos, on UTF-8 text. "Blank" characters are
// those with a code of 32 or less (the space and every control character); they are all
// ASCII, so a byte of a multi-byte character is never taken for one.

constexpr bool isBlankChar(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

// The text without its leading and trailing blank characters.
constexpr std::string_view trimmedEntry(std::string_view text) {
    const auto first = std::find_if_not(text.begin(), text.end(), isBlankChar);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), isBlankChar).base();
    return first < last ? std::string_view(first, last) : std::string_view();
}

// True when nothing is left of the text once trimmed.
constexpr bool isBlankEntry(std::string_view text) {
    return trimmedEntry(text).empty();
}

// A question or answer can hold no line break, so that it stays one line of a dictionary
// file. A CR becomes a blank and so does the character right after it (the LF of a line
// break, normally), which is then passed over; a tab becomes a blank; so does an LF that
// follows no CR. Every character keeps its place, a CR LF pair turning into two blanks. The
// character after a CR is replaced whole, one blank for all its bytes; a byte that starts no
// valid UTF-8 character counts as one character.
inline std::string cleanedEntry(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out += ' ';
            if (i + 1 < text.size()) {
                out += ' ';
                i += std::max<std::size_t>(utf8CharLength(text.substr(i + 1)), 1);
            }
        } else if (c == '\t' || c == '\n') {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

// The text a cell gets from an edit in place, which must not break a dictionary file either.
// Each line break in it, whether CR LF, a CR alone or an LF alone, is taken as the entry memos
// hold one (CR LF) and then cleaned as card entry cleans it, so that it becomes two blanks, as
// typing or pasting it into a memo would make it; nothing is trimmed.
inline std::string cleanedCellText(std::string_view text) {
    std::string crlf;
    crlf.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            crlf += "\r\n";
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            crlf += text[i];
        }
    }
    return cleanedEntry(crlf);
}

// The text a card gets from a memo: cleaned, then trimmed.
inline std::string cardEntryText(std::string_view memoText) {
    return std::string(trimmedEntry(cleanedEntry(memoText)));
}

} // namespace lexorin::core
