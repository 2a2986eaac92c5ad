#pragma once

#include "card_format.h"
#include "card_list.h"
#include "file_text.h"
#include "text_encoding.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lexorin::core {

// Where the readers of every format put their cards: each card is appended to the list,
// numbered with its own row index and without a counter, as a dictionary's cards are. A line
// break (CR LF, LF or CR) or a tab inside a text becomes one blank; runs of blanks are kept and
// nothing is trimmed.
//
// The cards are kept as a dictionary's are: their texts lie in blocks of text, each block the
// cards' lines one after the other in Windows-1251 where they fit it (UTF-8 otherwise), and the
// rows refer to them. Each card goes into the list as it is added, referring to its block while
// the block is still being filled; finish() gives back the room a last block did not fill.
class CardSink {
public:
    // expectedBytes: about how long the text is, for sizing the first block.
    explicit CardSink(CardList& list, std::size_t expectedBytes = kLargestFirstBlock)
        : m_list(list),
          m_nextCapacity(std::clamp(expectedBytes, kSmallestBlock, kLargestFirstBlock)) {}
    // A block that holds no card is let go (the list may still hold it when reading failed).
    ~CardSink();
    CardSink(const CardSink&) = delete;
    CardSink& operator=(const CardSink&) = delete;
    void add(std::string_view question, std::string_view answer);
    // The same for texts already in Windows-1251; without mayNeedCleaning when the caller knows
    // that they hold no line break and no tab.
    void addCp1251(std::string_view question, std::string_view answer, bool mayNeedCleaning = true);
    // Room in a Windows-1251 block to write a card into in place, at least atLeast bytes
    // (`room` is set to how many): a new block is started when the block is full. Null when
    // the block is of UTF-8, whose cards go through add().
    char* cp1251Room(std::size_t atLeast, std::size_t& room);
    // Takes the card written at the room: the question, CR LF, the answer, CR LF, in
    // Windows-1251 without line breaks or tabs.
    void commitCp1251(std::size_t questionLength, std::size_t answerLength) {
        m_list.appendFileCard(m_handle, m_used, questionLength, true, answerLength);
        m_used += questionLength + answerLength + 4;
        ++m_cards;
    }
    // Ends the last block.
    void finish();
    // The cards added so far.
    std::size_t cards() const noexcept { return m_cards; }

private:
    void startBlock(std::size_t atLeast, TextEncoding encoding);
    void flushBlock();

    static constexpr std::size_t kSmallestBlock = 256;
    static constexpr std::size_t kLargestFirstBlock = std::size_t{64} << 10;

    CardList& m_list;
    std::shared_ptr<FileText> m_block;
    // The block as adopted by the list.
    CardList::FileHandle m_handle = 0;
    std::size_t m_used = 0;
    std::size_t m_nextCapacity;
    std::string m_question, m_answer;
    std::size_t m_cards = 0;
};

// Thrown by a reader that checks its text itself (CardTextReader::checksUtf8()) where the text
// is not UTF-8.
struct NotUtf8Text {};

// The reader of one format: the file's text in, decoded to UTF-8 and given in pieces split
// anywhere (within a character too), cards out into a sink. A damaged text throws
// CardFormatError from read() or end(); what it gave the sink before is then to be dropped.
class CardTextReader {
public:
    virtual ~CardTextReader() = default;
    // Whether the reader checks that its text is well-formed UTF-8 itself, throwing NotUtf8Text
    // from read() or end() before anything else where it is not: a text taken for UTF-8 is then
    // not scanned apart first. (Its pieces still end between characters.)
    virtual bool checksUtf8() const { return false; }
    virtual void read(std::string_view text) = 0;
    // The end of the text.
    virtual void end() = 0;
};

std::unique_ptr<CardTextReader> makeKvtmlReader(CardSink& sink);
std::unique_ptr<CardTextReader> makeAnkiReader(CardSink& sink);
// A table whose separator is the tab. Without sweep, the table is read without its widest
// steps even where the processor has them, as the tests compare the two ways.
std::unique_ptr<CardTextReader> makeTabTableReader(CardSink& sink, bool sweep = true);
// A table whose separator is the first of comma, semicolon and tab that splits its first record
// into two or more fields (a comma when none does).
std::unique_ptr<CardTextReader> makeCommaTableReader(CardSink& sink, bool sweep = true);

// The reader for a format other than the dictionary's.
std::unique_ptr<CardTextReader> makeCardReader(CardFormat format, CardSink& sink);

// appendCardFile (card_file.h) with a reader of one's own: the bytes decoded as a card file's
// are, read by the reader makeReader gives.
using CardReaderMaker = std::function<std::unique_ptr<CardTextReader>(CardSink&)>;
std::size_t appendCardText(std::string_view bytes, const CardReaderMaker& makeReader,
                           CardList& list, std::size_t piece);

} // namespace lexorin::core
