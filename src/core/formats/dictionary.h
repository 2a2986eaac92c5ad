#pragma once

#include "core/cards/card_list.h"
#include "core/files/read_watch.h"
#include "core/files/regular_file.h"
#include "core/text/text_encoding.h"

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
// Encoding: a file that starts with the UTF-8 byte-order mark is UTF-8; one that starts with
// FF FE is UTF-16 little-endian, with FE FF UTF-16 big-endian (an unpaired surrogate or an odd
// last byte reads as U+FFFD); a file without a mark that is valid UTF-8 and holds at least one
// multi-byte sequence is UTF-8; anything else is Windows-1251. The line rules apply to the
// decoded text.
//
// Writing: each card as its question and its answer, each followed by CR LF. The file is
// Windows-1251 when every text fits the code page, otherwise UTF-8 with a byte-order mark.
// A card with an empty question is written with a question of one blank, so that it and the
// cards after it load back; line breaks inside a text are written as blanks, so that a text
// can never shift the question/answer pairing. A Windows-1251 file whose bytes would read back
// in another encoding (they start with a byte-order mark, or form UTF-8) is written as UTF-8.

// A file is read in pieces of this size, each looked at right after it arrived, while it is
// still in the cache.
inline constexpr std::size_t kDictionaryPiece = std::size_t{256} << 10;

// Detects the encoding of a whole file's bytes as described above.
TextEncoding detectEncoding(std::string_view fileBytes);

// What reading a dictionary gave: the number of cards appended, and whether the text was read
// to its end. Reading that stops at an empty question line has read the whole text only when
// nothing follows that line but line ends (CR and LF bytes, and a Ctrl+Z as the very last
// byte): trailing empty lines are harmless, while a blank line in the middle of a hand-edited
// file, or junk after an empty line, leaves text unread that writing the list back would lose.
struct LoadReport {
    std::size_t cards = 0;
    bool readWhole = true;
};

// Appends the cards held in fileBytes to list.
LoadReport appendDictionary(std::string_view fileBytes, CardList& list);

// Reads the file and appends its cards to list. Only a regular file is read: a folder, FIFO,
// device or socket is refused without being opened for reading (so a FIFO never blocks).
// Throws FileError when the file cannot be opened or read; cards read before a read failure
// stay in the list. The list grows with the cards read, never with what the file could hold
// past the line where reading stops. A watch, when given, is told of every piece read and may
// stop the read (ReadCancelled), which leaves the list as it was.
LoadReport loadDictionary(const std::filesystem::path& file, CardList& list,
                          ReadWatch* watch = nullptr);
// The same for a regular file already open (openRegularFile).
LoadReport loadDictionary(const RegularFile& opened, CardList& list, ReadWatch* watch = nullptr);

// The bytes of the file that holds all cards (rows 1..n) of list; an empty list gives no bytes.
std::string dictionaryBytes(const CardList& list);

// Writes all cards of list to file (see atomic_file.h). Throws FileError.
void saveDictionary(const std::filesystem::path& file, const CardList& list);

// True when file already holds what saveDictionary would write there, known without reading it:
// the list's cards all lie untouched and in order in the bytes read from one file, those bytes
// are the whole of that file in Windows-1251 with every line ended by CR LF and nothing after
// the last card, and file is still that file (the same device, inode, size and modification
// time as when it was read). A list of no cards is never such a list.
bool fileHoldsList(const std::filesystem::path& file, const CardList& list);

// Writes list to file as saveDictionary does, unless fileHoldsList; true when it wrote.
bool saveDictionaryIfChanged(const std::filesystem::path& file, const CardList& list);

} // namespace lexorin::core
