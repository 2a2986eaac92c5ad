/*
 * Tests CardList, a table of kColumnCount text columns in which row 0 serves as a header and rows
 * from 1 hold cards, with the texts kept in a growable store that is compacted. The groups cover
 * row counts and their floor of one, cells read or written out of range, and the current row as
 * the size changes. They also cover deleteRow and swapRows, a long run of deletions checked
 * against a plain vector, compaction keeping garbage bounded, and the memory that reserve()
 * accounts for. Parameterised cases name themselves through PrintTo or a name generator.
 */
#include "core/cards/card_list.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

namespace lexorin::core {
namespace {

// The number column of every row, header included.
std::vector<std::string> numbers(const CardList& list) {
    std::vector<std::string> result;
    for (int row = 0; row < list.rowCount(); ++row)
        result.emplace_back(list.cell(Column::Number, row));
    return result;
}

// A header row "#" and cards numbered 1..count with questions "q<n>" and answers "a<n>".
CardList numberedList(int count) {
    CardList list;
    list.setCell(Column::Number, 0, "#");
    for (int n = 1; n <= count; ++n) {
        const std::string number = std::to_string(n);
        // Row 0 is the header, so card n lands in row n.
        list.appendRow(number, "q" + number, "a" + number, "c" + number);
    }
    return list;
}

// A default list already has row 0, the header, with every cell empty and current.
TEST(CardListRows, NewListHasOneEmptyRow) {
    const CardList list;
    EXPECT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.currentRow(), 0);
    for (int column = 0; column < kColumnCount; ++column)
        EXPECT_EQ(list.cell(column, 0), "");
}

struct RowCountCase {
    int requested;
    int expected;
};

class CardListRowCount : public ::testing::TestWithParam<RowCountCase> {};

// Any request below one gives one row; other requests are met exactly.
TEST_P(CardListRowCount, NeverFallsBelowOne) {
    CardList list = numberedList(3);
    list.setRowCount(GetParam().requested);
    EXPECT_EQ(list.rowCount(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Requests, CardListRowCount,
                         ::testing::Values(RowCountCase{-5, 1}, RowCountCase{0, 1},
                                           RowCountCase{1, 1}, RowCountCase{2, 2},
                                           RowCountCase{4, 4}, RowCountCase{10, 10}));

TEST(CardListRows, AddedRowsAreEmptyAndKeepExistingTexts) {
    CardList list = numberedList(2);
    list.setRowCount(5);
    // Rows 3 and 4 are new and empty, while rows 1 and 2 keep their texts.
    EXPECT_EQ(numbers(list), (std::vector<std::string>{"#", "1", "2", "", ""}));
    for (int column = 0; column < kColumnCount; ++column)
        EXPECT_EQ(list.cell(column, 4), "");
    EXPECT_EQ(list.cell(Column::Answer, 2), "a2");
}

TEST(CardListRows, DroppedRowsLoseTheirTexts) {
    CardList list = numberedList(4);
    list.setRowCount(2);
    // Growing again after shrinking must not bring back the texts of dropped rows.
    list.setRowCount(5);
    EXPECT_EQ(numbers(list), (std::vector<std::string>{"#", "1", "", "", ""}));
    for (int row = 2; row < 5; ++row) {
        for (int column = 0; column < kColumnCount; ++column)
            EXPECT_EQ(list.cell(column, row), "") << "row " << row << " column " << column;
    }
}

// Writes outside the table are ignored rather than growing it, so the row count stays at 2.
TEST(CardListCells, OutsideTheTableReadEmptyAndIgnoreWrites) {
    CardList list = numberedList(1);
    list.setCell(Column::Question, 5, "far away");
    list.setCell(7, 1, "bad column");
    list.setCell(Column::Question, -1, "negative");
    EXPECT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.cell(Column::Question, 5), "");
    EXPECT_EQ(list.cell(-1, 1), "");
    EXPECT_EQ(list.cell(Column::Question, 1), "q1");
}

TEST(CardListCells, OverwriteReplacesOnlyThatCell) {
    CardList list = numberedList(2);
    list.setCell(Column::Question, 1, "new question");
    list.setCell(Column::Counter, 2, "");
    EXPECT_EQ(list.cell(Column::Question, 1), "new question");
    EXPECT_EQ(list.cell(Column::Answer, 1), "a1");
    EXPECT_EQ(list.cell(Column::Counter, 2), "");
    EXPECT_EQ(list.cell(Column::Question, 2), "q2");
}

// Each source text is read from the list itself and passed straight back while the write makes the
// store grow, so the write must keep its source intact across that growth.
TEST(CardListCells, TextsTakenFromTheListItselfSurviveArenaGrowth) {
    CardList list;
    const std::string big(1000, 'x');
    list.appendRow("1", big, "answer");
    // Each step copies a cell into another one while the arena has to grow.
    for (int i = 0; i < 200; ++i) {
        list.setCell(Column::Answer, 1, list.cell(Column::Question, 1));
        // Appends a copy of row 1's number and question and of the last row's answer, all read
        // from the list.
        list.appendRow(list.cell(Column::Number, 1), list.cell(Column::Question, 1),
                       list.cell(Column::Answer, list.rowCount() - 1));
    }
    for (int row = 1; row < list.rowCount(); ++row) {
        ASSERT_EQ(list.cell(Column::Question, row), big) << row;
        ASSERT_EQ(list.cell(Column::Number, row), "1") << row;
    }
}

TEST(CardListCells, EmbeddedNulAndBinaryBytesAreKept) {
    CardList list;
    // The length-taking constructor keeps the NUL and the bytes 0x1A and 0xFF in the text.
    const std::string text("a\0b\x1A\xFF", 5);
    list.appendRow("1", text, text);
    EXPECT_EQ(list.cell(Column::Question, 1), text);
}

struct CurrentRowCase {
    const char* name;
    int current;
    int newRowCount;
    int expected;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const CurrentRowCase& c, std::ostream* os) {
    *os << c.name;
}

class CardListCurrentRow : public ::testing::TestWithParam<CurrentRowCase> {};

TEST_P(CardListCurrentRow, FollowsRowCountChanges) {
    CardList list = numberedList(9);
    list.setCurrentRow(GetParam().current);
    list.setRowCount(GetParam().newRowCount);
    EXPECT_EQ(list.currentRow(), GetParam().expected);
}

// The current row is clamped to the new last row. Current 7 with 5 rows becomes row 4. A request
// for 0 rows gives 1 row, so the current row becomes 0. Growing leaves it where it was.
INSTANTIATE_TEST_SUITE_P(Changes, CardListCurrentRow,
                         ::testing::Values(CurrentRowCase{"LoweredBelowItMovesToLastRow", 7, 5, 4},
                                           CurrentRowCase{"LoweredJustBelowItMovesToLastRow", 7, 7,
                                                          6},
                                           CurrentRowCase{"LoweredToOneGivesRowZero", 7, 0, 0},
                                           CurrentRowCase{"LoweredToItsOwnRowKeepsIt", 4, 5, 4},
                                           CurrentRowCase{"LoweredAboveItKeepsIt", 3, 5, 3},
                                           CurrentRowCase{"RaisedDoesNotMoveIt", 7, 40, 7}),
                         [](const auto& info) { return info.param.name; });

// With 5 rows, -3 is clamped up to 0 and 100 down to 4, the last row.
TEST(CardListCurrentRow, SetIsClampedIntoTheRows) {
    CardList list = numberedList(4);
    list.setCurrentRow(-3);
    EXPECT_EQ(list.currentRow(), 0);
    list.setCurrentRow(100);
    EXPECT_EQ(list.currentRow(), 4);
    list.setCurrentRow(2);
    EXPECT_EQ(list.currentRow(), 2);
}

// deleted is deleteRow's expected result, numbers the expected number column afterwards, and
// currentAfter the expected current row.
struct DeleteCase {
    const char* name;
    int current;
    int index;
    bool deleted;
    std::vector<std::string> numbers;
    int currentAfter;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const DeleteCase& c, std::ostream* os) {
    *os << c.name;
}

class CardListDeleteRow : public ::testing::TestWithParam<DeleteCase> {};

TEST_P(CardListDeleteRow, RemovesOneRowKeepingOrder) {
    const DeleteCase& c = GetParam();
    CardList list = numberedList(4);
    list.setCurrentRow(c.current);
    EXPECT_EQ(list.deleteRow(c.index), c.deleted);
    EXPECT_EQ(numbers(list), c.numbers);
    EXPECT_EQ(list.currentRow(), c.currentAfter);
}

// Deleting the header moves card 1 into row 0, and current 2 stays at index 2. Deleting the
// current last row moves current to the new last row. Deleting a row above current keeps its
// index, which now holds the next card. Index 5 equals the row count, so nothing is deleted.
INSTANTIATE_TEST_SUITE_P(
    Indices, CardListDeleteRow,
    ::testing::Values(
        DeleteCase{"MiddleCard", 1, 2, true, {"#", "1", "3", "4"}, 1},
        DeleteCase{"HeaderRow", 2, 0, true, {"1", "2", "3", "4"}, 2},
        DeleteCase{"LastCardWhileCurrentMovesCurrentUp", 4, 4, true, {"#", "1", "2", "3"}, 3},
        DeleteCase{"RowBeforeCurrentKeepsCurrentIndex", 3, 1, true, {"#", "2", "3", "4"}, 3},
        DeleteCase{"NegativeIndex", 2, -1, false, {"#", "1", "2", "3", "4"}, 2},
        DeleteCase{"OnePastTheEnd", 2, 5, false, {"#", "1", "2", "3", "4"}, 2},
        DeleteCase{"FarPastTheEnd", 2, 1000, false, {"#", "1", "2", "3", "4"}, 2}),
    [](const auto& info) { return info.param.name; });

TEST(CardListDeleteRow, MovesAllCellsOfFollowingRows) {
    CardList list = numberedList(4);
    ASSERT_TRUE(list.deleteRow(2));
    EXPECT_EQ(list.cell(Column::Question, 2), "q3");
    EXPECT_EQ(list.cell(Column::Answer, 2), "a3");
    EXPECT_EQ(list.cell(Column::Counter, 3), "c4");
}

// With one row left, deleteRow still reports success but empties that row, keeping the count at
// one.
TEST(CardListDeleteRow, TheOnlyRowIsEmptiedNotRemoved) {
    CardList list;
    list.setCell(Column::Question, 0, "text");
    EXPECT_TRUE(list.deleteRow(0));
    EXPECT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.cell(Column::Question, 0), "");
}

TEST(CardListSwapRows, ExchangesAllFourCells) {
    CardList list = numberedList(3);
    // Rows 1 and 3 trade every column, not just the number.
    list.swapRows(1, 3);
    EXPECT_EQ(numbers(list), (std::vector<std::string>{"#", "3", "2", "1"}));
    EXPECT_EQ(list.cell(Column::Question, 1), "q3");
    EXPECT_EQ(list.cell(Column::Answer, 3), "a1");
    EXPECT_EQ(list.cell(Column::Counter, 1), "c3");
}

TEST(CardListSwapRows, OutOfRangeChangesNothing) {
    CardList list = numberedList(3);
    // 4 is one past the last row and -1 is below row 0: neither swap happens, and neither does
    // half of one.
    list.swapRows(1, 4);
    list.swapRows(-1, 2);
    EXPECT_EQ(numbers(list), (std::vector<std::string>{"#", "1", "2", "3"}));
}

// Deleting rows anywhere, many times (rows near the top move the rows above them, and the gap
// they leave is closed now and then), keeps the list the same as a plain list of the rows.
struct DeletionCase {
    // Given the step and the current row count, returns the row to delete; it must stay within the
    // rows.
    const char* name;
    int (*position)(int step, int rows);
};

void PrintTo(const DeletionCase& c, std::ostream* os) {
    *os << c.name;
}

class CardListDeletion : public ::testing::TestWithParam<DeletionCase> {};

TEST_P(CardListDeletion, MatchesAPlainListWhereverRowsGo) {
    constexpr int kCards = 10'000;
    CardList list = numberedList(kCards);
    std::vector<std::string> expected = numbers(list);
    // 6,000 deletions from 10,001 rows, mirrored in a vector and compared in full after every
    // 1,000th.
    for (int step = 0; step < 6'000; ++step) {
        const int row = GetParam().position(step, list.rowCount());
        ASSERT_TRUE(list.deleteRow(row));
        expected.erase(expected.begin() + row);
        if (step % 1'000 == 999) {
            ASSERT_EQ(numbers(list), expected) << "after " << step + 1 << " deletions";
        }
    }
    // The rows stay whole for the other row operations.
    list.appendRow("new", "qn", "an");
    expected.push_back("new");
    // Swaps the first card with the row just appended, far apart after so many deletions.
    list.swapRows(1, list.rowCount() - 1);
    std::swap(expected[1], expected.back());
    EXPECT_EQ(numbers(list), expected);
    EXPECT_EQ(list.cell(Column::Question, 1), "qn");
    // Shrinking to 10 rows must keep the first ten rows exactly as the vector does.
    list.setRowCount(10);
    expected.resize(10);
    EXPECT_EQ(numbers(list), expected);
}

// Alternating deletes row 2 on odd steps and the row before the last on even steps.
INSTANTIATE_TEST_SUITE_P(
    Positions, CardListDeletion,
    ::testing::Values(DeletionCase{"Top", [](int, int) { return 1; }},
                      DeletionCase{"HeaderRow", [](int, int) { return 0; }},
                      DeletionCase{"NearTheTop", [](int step, int) { return 1 + step % 7; }},
                      DeletionCase{"Middle", [](int, int rows) { return rows / 2; }},
                      DeletionCase{"Bottom", [](int, int rows) { return rows - 1; }},
                      DeletionCase{"Alternating",
                                   [](int step, int rows) { return step % 2 ? 2 : rows - 2; }}),
    [](const auto& info) { return info.param.name; });

// Fills a list with enough text that compaction is allowed to run.
class CardListCompaction : public ::testing::Test {
protected:
    static constexpr int kRows = 4000;

    // 100 to 149 copies of a letter chosen by column, then the row and the generation, so each
    // text is unique within its generation and the lengths vary.
    static std::string textFor(int row, int column, int generation) {
        return std::string(static_cast<std::size_t>(100 + row % 50),
                           static_cast<char>('a' + column)) +
               std::to_string(row) + "/" + std::to_string(generation);
    }

    // 4,000 cards of about 125 bytes per cell, four cells each.
    void SetUp() override {
        for (int row = 1; row <= kRows; ++row)
            m_list.appendRow(textFor(row, 0, 0), textFor(row, 1, 0), textFor(row, 2, 0),
                             textFor(row, 3, 0));
    }

    void expectGeneration(int column, int generation) const {
        for (int row = 1; row <= kRows; ++row)
            ASSERT_EQ(m_list.cell(column, row), textFor(row, column, generation)) << row;
    }

    CardList m_list;
};

// Each generation rewrites the question of every card. The other columns must keep their first
// texts, and garbage must stay at or below half the memory.
TEST_F(CardListCompaction, RepeatedOverwritesKeepTextsAndBoundGarbage) {
    for (int generation = 1; generation <= 6; ++generation) {
        for (int row = 1; row <= kRows; ++row)
            m_list.setCell(Column::Question, row, textFor(row, 1, generation));
        expectGeneration(1, generation);
        expectGeneration(0, 0);
        expectGeneration(3, 0);
        // Six rewrites of a quarter of the texts would leave more garbage than live text if
        // nothing were compacted.
        EXPECT_LE(m_list.garbageBytes(), m_list.memoryBytes() / 2);
    }
}

TEST_F(CardListCompaction, DroppedRowsAreReclaimedAndTheRestStays) {
    const std::size_t before = m_list.memoryBytes();
    // Keeps 400 rows, the header and 399 cards, whose answers must be unchanged.
    m_list.setRowCount(kRows / 10);
    for (int row = 1; row < kRows / 10; ++row)
        ASSERT_EQ(m_list.cell(Column::Answer, row), textFor(row, 2, 0));
    EXPECT_EQ(m_list.garbageBytes(), 0u);
    // Shrinking must leave no garbage and cut memory to under a quarter of what 4,000 cards used.
    EXPECT_LT(m_list.memoryBytes(), before / 4);
}

TEST_F(CardListCompaction, ClearingGivesTheMemoryBack) {
    // Only the header row is left, so almost all memory must be released.
    m_list.setRowCount(1);
    EXPECT_LT(m_list.memoryBytes(), 1024u);
}

TEST(CardListLongTexts, TextsOf16MiBAndMoreSurviveCompaction) {
    CardList list;
    // Texts of exactly 0xFFFFFF bytes, 1,000 bytes more, and one byte less. A marked first or last
    // byte shows if a text is cut short or shifted when it is moved.
    constexpr std::size_t kLimit = 0xFFFFFF;
    std::string exactlyLimit(kLimit, 'L');
    exactlyLimit.back() = 'E';
    std::string longer(kLimit + 1000, 'M');
    longer.front() = 'F';
    const std::string justBelow(kLimit - 1, 'b');
    list.appendRow("1", exactlyLimit, "short");
    list.appendRow("2", "short", longer);
    list.appendRow("3", justBelow, "");
    // Compared as booleans: a failure message of megabytes helps nobody.
    ASSERT_TRUE(list.cell(Column::Question, 1) == exactlyLimit);
    ASSERT_TRUE(list.cell(Column::Answer, 2) == longer);
    ASSERT_TRUE(list.cell(Column::Question, 3) == justBelow);

    // Replacing a long text makes it garbage that outweighs the rest: compaction moves the
    // remaining long text with its length prefix.
    list.setCell(Column::Question, 1, "replaced");
    list.setCell(Column::Question, 3, "replaced too");
    // Replacing both long question texts must have set off compaction, leaving no garbage, with
    // the remaining 16 MiB answer intact.
    EXPECT_EQ(list.garbageBytes(), 0u);
    EXPECT_EQ(list.cell(Column::Question, 1), "replaced");
    EXPECT_EQ(list.cell(Column::Answer, 1), "short");
    EXPECT_TRUE(list.cell(Column::Answer, 2) == longer);
    EXPECT_EQ(list.cell(Column::Question, 3), "replaced too");
}

TEST(CardListMemory, ReservedRoomCountsAndIsUsedWithoutGrowing) {
    // A row is 16 bytes; a card of texts of the list's own adds a pair of 8-byte references.
    constexpr std::size_t kRowBytes = 16;
    constexpr std::size_t kPairBytes = 2 * sizeof(std::uint64_t);
    CardList list;
    // 1001 rows counting the header at 16 bytes is 16,016 bytes, plus 1000 pairs of 16 bytes and
    // 50,000 text bytes, giving at least 82,016 bytes and less than 100 bytes of slack above that.
    list.reserve(1000, 50'000);
    const std::size_t reserved = list.memoryBytes();
    EXPECT_GE(reserved, 1001 * kRowBytes + 1000 * kPairBytes + 50'000);
    EXPECT_LT(reserved, 1001 * kRowBytes + 1000 * kPairBytes + 50'100);
    // Each card needs at most 4 + 40 + 1 = 45 text bytes, under 45,000 in all, so the reserved
    // room suffices and memoryBytes() must not change.
    for (int i = 1; i <= 1000; ++i)
        list.appendRow(std::to_string(i), std::string(40, 'q'), "a");
    EXPECT_EQ(list.memoryBytes(), reserved);
}

} // namespace
} // namespace lexorin::core
