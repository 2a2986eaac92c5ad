#pragma once

// core/formats: the card files. The dictionary (dictionary.h), the one format the lists are kept
// in, and the other programs' formats it reads and writes (this header): KVTML over a streaming
// XML reader of its own, tab- and comma-separated tables, Anki's text exports. One reader and one
// writer per format, behind one interface (card_reader.h), chosen by content (card_format.h).

#include "core/cards/card_list.h"
#include "core/files/read_watch.h"
#include "core/formats/card_format.h"
#include "core/formats/dictionary.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace lexorin::core {

// Reading and writing cards in the formats of card_format.h other than the dictionary's, whose
// own routines are in dictionary.h.
//
// Encoding, for every format: a text with a byte-order mark is UTF-8 or UTF-16 as the mark says
// (the mark is no text); one without is UTF-8 when its bytes are valid UTF-8 and Windows-1251
// otherwise. A KVTML file's own encoding declaration is not followed.
//
// Every format: a record whose question and answer are both empty (a blank row, an entry with
// no text) is no card, while one with only an answer is; a text of blanks is not empty.
//
// Reading is all or nothing: a damaged file throws CardFormatError and a failure to read
// FileError, and the list is then as it was. The file is read in pieces and never held whole:
// reading holds the cards' texts plus a small constant.

// How much of a file is read and decoded at a time.
inline constexpr std::size_t kCardFilePiece = std::size_t{256} << 10;

// Appends the cards of the file to list and returns how many there were. format is not
// CardFormat::Dictionary. A watch, when given, is told of every piece read and may stop the read
// (ReadCancelled), which leaves the list as it was.
std::size_t loadCardFile(const std::filesystem::path& file, CardFormat format, CardList& list,
                         ReadWatch* watch = nullptr);

// The load of a file of any format, as the load command reads it: the file is opened once, its
// format told by its first bytes and its name (cardFormatOf), and then read through the same
// descriptor, so that the file whose start chose the reader is the file read. Errors as for
// loadDictionary and loadCardFile, and a watch as theirs. What was read, and in which format.
struct CardFileLoad {
    CardFormat format = CardFormat::Dictionary;
    LoadReport report;
};
CardFileLoad loadAnyCardFile(const std::filesystem::path& file, CardList& list,
                             ReadWatch* watch = nullptr);

// The same for a file's bytes held in memory, decoded and read `piece` bytes at a time.
std::size_t appendCardFile(std::string_view bytes, CardFormat format, CardList& list,
                           std::size_t piece = kCardFilePiece);

// Whether cards can be written in a format: the dictionary, KVTML and tab-separated tables.
bool canWriteCardFormat(CardFormat format);

// The bytes of a file holding all cards (rows 1..n) of list in a writable format.
//
// KVTML: version 2 in UTF-8, two identifiers, each card an entry with translation 0 (the
// question) and 1 (the answer). A tab-separated table: UTF-8, one record per card ended by CR LF,
// each field as it is, unquoted (other programs show quotes as text, and no field holds a tab
// or a line break) but for a text that starts with a quote and would otherwise read as quoting,
// which alone is quoted, its quotes doubled; a mark only before a first question that starts
// with U+FEFF, which would otherwise read as one. In both, a line break or tab in a text is
// written as a blank (as reading would take it) and bytes that are not UTF-8 as U+FFFD; KVTML
// also writes the control characters XML cannot hold as U+FFFD. Readers skip a record whose
// question and answer are both empty, so such a card is written with a question of one blank,
// as in a dictionary.
// A table is told by its name (.tsv) when read back, whatever its first field holds.
std::string cardFileBytes(CardFormat format, const CardList& list);

// Writes all cards of list to file in a writable format, replacing the file atomically
// (atomic_file.h). Throws FileError.
void saveCardFile(const std::filesystem::path& file, CardFormat format, const CardList& list);

} // namespace lexorin::core
