#pragma once

// core/cards: the two card lists and every change of them. The list of rows (this header), in
// chunks that copies share (row_table.h), and its compact text store; the sink that readers
// fill, the editing rules of typed cards, the random source of the shuffles, the find through a
// list (card_search.h), and the list changes (list_change.h) by which alone a list changes once
// the program runs. Formats, the journal and the window build on this folder.

#include "core/cards/row_table.h"
#include "core/text/file_text.h"
#include "core/text/text_encoding.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lexorin::core {

// The four text columns of a card list row.
enum class Column : int { Number = 0, Question = 1, Answer = 2, Counter = 3 };
inline constexpr int kColumnCount = 4;

// A table of rows of four UTF-8 text cells; row 0 is the header, rows 1..n the cards.
//
// Row semantics the program relies on: the row count never falls below 1; rows added start
// with four empty cells; rows dropped (by lowering the row count or by deleteRow) lose their
// texts, so a row added later starts empty again. The current row always lies within the rows:
// lowering the row count below it moves it to the new last row, adding rows does not move it.
//
// Storage is lean so that a million cards cost little more than their file: a row is 16 bytes.
// A card read from a file is one 8-byte reference to its question and answer lines in the
// file's bytes (FileText); the number and the counter are 4 bytes each, a number in the common
// case of a plain decimal text. The rare card that does not fit the compact form refers to its
// two texts in the file through a small side table, whatever their length: a text read stays in
// its file. Texts written into the list live in one append-only byte arena, reached through
// side tables too; overwritten texts become garbage that is compacted away once it outweighs the
// live texts.
// Row operations move 16-byte rows or 8-byte card references, never texts.
//
// Indices outside the table are tolerated the way a grid tolerates them: cell() reads an empty
// text, setCell() and swapRows() do nothing. Texts passed in may be views of this list's own
// texts.
class CardList {
public:
    CardList();

    int rowCount() const noexcept { return static_cast<int>(m_rows.size()); }
    // Sets the number of rows; a request below 1 gives 1.
    void setRowCount(int count);

    // The text of a cell, decoded to UTF-8.
    std::string cell(Column column, int row) const;
    std::string cell(int column, int row) const { return cell(static_cast<Column>(column), row); }
    void setCell(Column column, int row, std::string_view utf8);
    void setCell(int column, int row, std::string_view utf8) {
        setCell(static_cast<Column>(column), row, utf8);
    }

    // Appends one row with the given texts and returns its index.
    int appendRow(std::string_view number, std::string_view question, std::string_view answer,
                  std::string_view counter = {});

    // Removes row `index`, moving the rows after it up one place in order; the current row
    // keeps its index unless it would lie past the end. Returns false and changes nothing when
    // index is not a row (row 0 counts as a row). Deleting the only row leaves one empty row.
    bool deleteRow(int index);

    // Exchanges two whole rows (all four cells).
    void swapRows(int a, int b);

    // The bulk operations of list editing work on the question and answer of rows only: the
    // number and counter cells stay where they are, with their row positions. Each is linear in
    // the rows it touches and copies no text, so that a million cards stay cheap.

    // Exchanges the question and answer of row a with those of row b.
    void swapCards(int a, int b);
    // Makes the exchanges of the pairs one after the other, as as many calls of swapCards would;
    // a long run of them goes faster, the rows of later pairs being fetched from memory early.
    void swapCards(std::span<const std::pair<int, int>> pairs);
    // Moves the questions and answers of rows first..last-1 down one row each; those of the
    // last row come round to row `first`. Nothing happens for a row outside the table.
    void rotateCardsDown(int first);
    // Appends the cards (rows 1..n) of source after the last row: each new row is numbered with
    // its own index and has an empty counter. Returns the number of cards appended.
    int appendCards(const CardList& source);

    // The operations that take a change back (undo) and make it again.

    // Inserts a row with the given texts before row `index` (1..rowCount(); rowCount() appends),
    // moving the rows from there down one place. The current row keeps its index. Texts may be
    // views of this list's own texts.
    void insertRow(int index, std::string_view number, std::string_view question,
                   std::string_view answer, std::string_view counter);
    // The reverse of rotateCardsDown: the questions and answers of rows first+1..last move up one
    // row each; those of row `first` come round to the last row.
    void rotateCardsUp(int first);
    // Appends rows first..end-1 of source (source may not be this list) with all four cells as
    // they are there. Returns the number of rows appended.
    int appendRows(const CardList& source, int first, int end);
    // Numbers rows first..end-1 with their own indexes and empties their counters.
    void renumberRows(int first, int end);
    // Puts the cards (questions and answers) of rows first..first+n-1 in a new order: row
    // first+i takes the card that row from[i] held, from[] being a permutation of those rows.
    // Numbers and counters stay.
    void permuteCards(int first, std::span<const int> from);
    // Takes back what permuteCards(first, from) did: row from[i] takes the card that row first+i
    // holds. Anything but a permutation of those rows changes nothing.
    void unpermuteCards(int first, std::span<const int> from);

    int currentRow() const noexcept { return m_currentRow; }
    // Clamped into 0..rowCount()-1.
    void setCurrentRow(int row);

    // Hints for bulk loading: room for `rows` more rows and `textBytes` more bytes of text.
    void reserve(std::size_t rows, std::size_t textBytes);

    // Gives back the room for rows reserved beyond those the list holds, unless it is little.
    void shrinkToFit();
    // How many more rows fit in the room taken.
    std::size_t spareRows() const noexcept { return m_rows.spare(); }

    // Bytes held by the rows, the side tables, the arena (capacity, not size) and the files the
    // cells refer to: the footprint of the list.
    std::size_t memoryBytes() const noexcept;
    // Bytes of the arena that no cell refers to any more (overwritten or dropped texts).
    std::size_t garbageBytes() const noexcept { return m_garbage; }

    // A question or answer as it is stored: its bytes in `encoding` (UTF-8 or Windows-1251),
    // whether the file they lie in has CR LF right after them, and that file (null for a text of
    // the list's own, which is UTF-8). The view lasts until the list next changes.
    struct StoredText {
        std::string_view bytes;
        TextEncoding encoding = TextEncoding::Utf8;
        bool lineEndFollows = false;
        const FileText* file = nullptr;
    };
    // Question and answer only; any other column reads as an empty text.
    StoredText storedText(Column column, int row) const;
    // The rows from `row` on whose cards lie one after the other in one file, each line ended by
    // CR LF there and each question not empty: those bytes (as they would be written), their
    // encoding and file, and how many rows they hold; no rows when the card at `row` is not such
    // a card. At most maxRows rows are taken (a find reads a long list in bounded pieces).
    struct FileRun {
        std::string_view bytes;
        TextEncoding encoding = TextEncoding::Utf8;
        const FileText* file = nullptr;
        int rows = 0;
    };
    FileRun fileRun(int row, int maxRows = std::numeric_limits<int>::max()) const;
    // Asks for the bytes of a row's question to be brought into the cache ahead of their use,
    // without waiting for them (a find reads the cards of a shuffled list from all over their
    // file).
    void prefetchTexts(int row) const noexcept;

    // Loading: cards that refer to the bytes of a file rather than hold copies of their texts.
    using FileHandle = std::size_t;
    FileHandle adoptFile(std::shared_ptr<const FileText> file);
    // Appends a card numbered with its own row index, without a counter, whose question is the
    // questionLength bytes of the file at questionAt, followed by CR LF when crlf and by LF
    // otherwise, and whose answer is the answerLength bytes right after that line end. The
    // spans hold no CR and no LF.
    void appendFileCard(FileHandle file, std::size_t questionAt, std::size_t questionLength,
                        bool crlf, std::size_t answerLength);
    // Lets the file go when no cell refers to it.
    void releaseFileIfUnused(FileHandle file);

private:
    // A reference to one text: 0 for the empty text; with kFileBit set, a span of an adopted
    // file (36-bit position in the list's file space, 24-bit length, where a length of kLongText
    // marks a longer span whose position and length are m_longFileTexts[position]); otherwise a
    // span of the arena (40-bit offset, 24-bit length, where a length of kLongText marks a text
    // whose true length is stored as 8 bytes at the offset, followed by the text).
    using TextRef = std::uint64_t;
    static constexpr std::uint64_t kLongText = 0xFFFFFF;

    // A row: its question and answer as one CardRef, its number and counter as NumberRefs.
    // A CardRef is 0 for a card of two empty texts; with kFileBit set, a question line and the
    // answer line after it in an adopted file (see card_list.cpp); otherwise 1 + the index of a
    // TextPair. A NumberRef is kNoText for the empty text, a value below kOtherText for its
    // decimal text, or kOtherText + the index of a TextRef in m_otherTexts.
    using CardRef = std::uint64_t;
    using NumberRef = std::uint32_t;
    struct Row {
        CardRef card = 0;
        NumberRef number = kNoText;
        NumberRef counter = kNoText;
    };
    static constexpr NumberRef kNoText = 0xFFFFFFFF;

public:
    // The rows of a list alone, sharing their memory with it: for a list kept in step with
    // that one (shareEqualRows).
    class SharedRows {
        friend class CardList;
        RowTable<Row> m_rows;
    };
    SharedRows sharedRows() const {
        SharedRows rows;
        rows.m_rows = m_rows;
        return rows;
    }
    // Where this list's rows are byte for byte those of `rows` (a list kept in step with the one
    // they came from, as the crash journal's copy is with the window's lists), their memory is
    // shared with them again: a copy costs only the rows the two hold differently. No cell
    // changes.
    void shareEqualRows(const SharedRows& rows) { m_rows.shareEqualChunks(rows.m_rows); }

private:
    static constexpr NumberRef kOtherText = 0x80000000;
    struct TextPair {
        TextRef question = 0;
        TextRef answer = 0;
    };
    // An adopted file: where its bytes begin in the list's file space, how many of it that
    // space holds, and how many references (CardRefs and TextRefs) lead into it.
    struct Source {
        std::uint64_t base = 0;
        std::uint64_t size = 0;
        std::shared_ptr<const FileText> file;
        std::uint64_t uses = 0;
    };

    // A span of an adopted file too long for a reference's 24-bit length.
    struct LongFileText {
        std::uint64_t position = 0;
        std::uint64_t length = 0;
    };

    // Texts.
    TextRef store(std::string_view text);
    std::string_view arenaText(TextRef ref) const;
    StoredText stored(TextRef ref) const;
    std::string decoded(TextRef ref) const;
    // A reference to the span of an adopted file, which it uses; any length.
    TextRef fileRef(std::uint64_t position, std::size_t length);
    std::uint64_t filePosition(TextRef ref) const;
    std::size_t fileLength(TextRef ref) const;
    void release(TextRef ref);
    void noteGarbage(TextRef ref);
    void compactIfWorthIt();

    // Cards.
    TextPair cardTexts(CardRef card) const;
    CardRef pairCard(TextPair pair);
    // Stores a pair in a free place of the side table; returns its index.
    std::size_t newPair(TextPair pair);
    void releaseCard(CardRef card);
    // The card as a TextPair of its own that may be changed; returns its index.
    std::size_t ownPair(Row& row);

    // Numbers and counters.
    NumberRef storeNumber(std::string_view text);
    // The number of a row: its index as text.
    NumberRef rowNumber(int row);
    std::string numberText(NumberRef ref) const;
    void releaseNumber(NumberRef ref);

    void releaseRow(const Row& row);
    // Gives rows first.. the cards, in order.
    void writeCards(int first, const std::vector<CardRef>& cards);
    // Asks for a row's card to be brought into the cache ahead of its use.
    // Inlined where it is used: out of line, the compiler takes a function whose only effect is
    // a prefetch for one without effects, and drops its calls.
    [[gnu::always_inline]] void prefetchCard(int row) const noexcept {
        if (row >= 0 && row < rowCount())
            m_rows.prefetch(static_cast<std::size_t>(row));
    }

    // The adopted file that a file-space position lies in.
    std::size_t sourceAt(std::uint64_t position) const;
    void use(std::uint64_t position);
    void unuse(std::uint64_t position);
    // Adopts the file unless it is adopted already; returns its index.
    std::size_t sourceFor(const std::shared_ptr<const FileText>& file);
    // Drops files no longer used from the end of the file space, so that it is used again.
    void trimSources();
    CardRef importCard(const CardList& from, CardRef card);
    TextRef importText(const CardList& from, TextRef ref);

    const Row& rowAt(int row) const noexcept { return m_rows[static_cast<std::size_t>(row)]; }
    // A row to change (its chunk becomes this list's own).
    Row& changeRow(int row) { return m_rows.at(static_cast<std::size_t>(row)); }

    RowTable<Row> m_rows;
    std::vector<TextPair> m_pairs;
    std::vector<std::uint32_t> m_freePairs;
    std::vector<TextRef> m_otherTexts;
    std::vector<std::uint32_t> m_freeOtherTexts;
    std::vector<LongFileText> m_longFileTexts;
    std::vector<std::uint32_t> m_freeLongFileTexts;
    std::vector<Source> m_sources;
    // The source sourceFor found last.
    std::size_t m_lastSource = 0;
    std::string m_arena;
    std::size_t m_garbage = 0;
    int m_currentRow = 0;
};

} // namespace lexorin::core
