#pragma once

#include "core/cards/card_list.h"
#include "core/text/file_text.h"
#include "core/text/text_encoding.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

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

} // namespace lexorin::core
