#pragma once

#include "card_list.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace lexorin::core {

// The dictionary text format: a sequence of cards, each a question line followed by an answer
// line.
//
// Reading: a line ends at LF, a CR directly before the LF belongs to the line end, a CR not
// followed by LF is dropped; the last line needs no line end and past the end of the file every
// line reads as empty; a Ctrl+Z as the very last byte is no text (one earlier is kept as text).
// An empty question line ends the list (a line of blanks is not empty); an empty answer gives a
// card with an empty answer. Each card read is appended with its row index as number and an
// empty counter.
//
// Encoding: a file that starts with the UTF-8 byte-order mark is UTF-8; so is a file without
// the mark that is valid UTF-8 and holds at least one multi-byte sequence; anything else is
// Windows-1251.
//
// Writing: each card as its question and its answer, each followed by CR LF. The file is
// Windows-1251 when every text fits the code page, otherwise UTF-8 with a byte-order mark.
// A card with an empty question is written with a question of one blank, so that it and the
// cards after it load back; line breaks inside a text are written as blanks, so that a text
// can never shift the question/answer pairing.
enum class TextEncoding { Cp1251, Utf8 };

// Detects the encoding of a whole file's bytes as described above.
TextEncoding detectEncoding(std::string_view fileBytes);

// Appends the cards held in fileBytes to list; returns the number of cards appended.
std::size_t appendDictionary(std::string_view fileBytes, CardList& list);

// Reads the file and appends its cards to list; returns the number appended. Throws FileError
// when the file cannot be opened or read; cards read before a read failure stay in the list.
std::size_t loadDictionary(const std::filesystem::path& file, CardList& list);

// The bytes of the file that holds all cards (rows 1..n) of list; an empty list gives no bytes.
std::string dictionaryBytes(const CardList& list);

// Writes all cards of list to file (atomically, see atomic_file.h). Throws FileError.
void saveDictionary(const std::filesystem::path& file, const CardList& list);

} // namespace lexorin::core
