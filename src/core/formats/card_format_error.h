#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lexorin::core {

// How many characters of a file's text an error quotes at the most.
inline constexpr std::size_t kExcerptCharacters = 40;

// A text of a file (UTF-8) as an error quotes it, so that the message stays a sentence however
// long the text is (a header line of a megabyte): the text itself when it is short, otherwise its
// first kExcerptCharacters characters followed by "…". Line breaks and tabs read as blanks; a
// byte that is not UTF-8 reads as U+FFFD.
std::string excerpt(std::string_view text);

// A card file whose content is damaged (broken XML, an unclosed quote, a header naming a column
// that is not there). line() is the line of the file the damage was found on, counted from 1;
// description() says in Russian what is wrong, for the window to show with the file's name; any
// text of the file it quotes is an excerpt(). what() is "строка N: description".
class CardFormatError : public std::runtime_error {
public:
    CardFormatError(std::size_t line, const std::string& description);
    std::size_t line() const noexcept { return m_line; }
    const std::string& description() const noexcept { return m_description; }

private:
    std::size_t m_line;
    std::string m_description;
};

} // namespace lexorin::core
