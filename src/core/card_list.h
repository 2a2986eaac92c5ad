#pragma once

#include <cstddef>
#include <cstdint>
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
// Storage is lean so that a million cards stay cheap: all texts live in one append-only byte
// arena and each row is four packed 8-byte references into it. Overwritten texts become garbage
// that is compacted away once it outweighs the live texts.
//
// Indices outside the table are tolerated the way a grid tolerates them: cell() reads an empty
// text, setCell() and swapRows() do nothing. Texts passed in may be views of this list's own
// cells.
class CardList {
public:
    CardList();

    int rowCount() const noexcept { return static_cast<int>(m_rows.size()); }
    // Sets the number of rows; a request below 1 gives 1.
    void setRowCount(int count);

    std::string_view cell(Column column, int row) const;
    std::string_view cell(int column, int row) const {
        return cell(static_cast<Column>(column), row);
    }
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

    int currentRow() const noexcept { return m_currentRow; }
    // Clamped into 0..rowCount()-1.
    void setCurrentRow(int row);

    // Hints for bulk loading: room for `rows` more rows and `textBytes` more bytes of text.
    void reserve(std::size_t rows, std::size_t textBytes);

    // Bytes held by the rows and the arena (capacity, not size): the footprint of the list.
    std::size_t memoryBytes() const noexcept;
    // Bytes of the arena that no cell refers to any more (overwritten or dropped texts).
    std::size_t garbageBytes() const noexcept { return m_garbage; }

private:
    // 40-bit arena offset, 24-bit length. A length of kLongText marks a text whose true length
    // is stored as 8 bytes at the offset, followed by the text.
    using TextRef = std::uint64_t;
    static constexpr std::uint64_t kLongText = 0xFFFFFF;

    TextRef store(std::string_view text);
    // Asks for a row's question and answer to be brought into the cache ahead of their use.
    void prefetchCard(int row) const noexcept;
    std::string_view load(TextRef ref) const;
    void noteGarbage(TextRef ref);
    void compactIfWorthIt();

    struct Row {
        TextRef cells[kColumnCount] = {0, 0, 0, 0};
    };
    std::vector<Row> m_rows;
    std::string m_arena;
    std::size_t m_garbage = 0;
    int m_currentRow = 0;
};

} // namespace lexorin::core
