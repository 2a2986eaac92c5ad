#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace lexorin::core {

// A card file whose content is damaged (broken XML, an unclosed quote, a header naming a column
// that is not there). line() is the line of the file the damage was found on, counted from 1;
// description() says in Russian what is wrong, for the window to show with the file's name.
// what() is "строка N: description".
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
