// The editing operations of the card lists: the bulk row primitives and the commands built on
// them (adding a typed card, shuffling, moving all cards to the other list).
#include "core/cards/card_entry.h"
#include "core/cards/list_editing.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace lexorin::core {
namespace {

// Every row as "number|question|answer|counter", header included.
std::vector<std::string> rows(const CardList& list) {
    std::vector<std::string> out;
    // Row 0 is the header, so the first string is always the header row; cells are joined by '|'
    // in column index order, with no separator before the first.
    for (int r = 0; r < list.rowCount(); ++r) {
        std::string row;
        for (int c = 0; c < kColumnCount; ++c)
            row += std::string(c ? "|" : "") + std::string(list.cell(c, r));
        out.push_back(row);
    }
    return out;
}

// A header and cards numbered 1..counters.size(), "q<n>"/"a<n>", with the given counters.
CardList cards(const std::vector<std::string>& counters) {
    CardList list;
    // Only the header's number cell is set, so the header prints as "#|||" in every expectation
    // below.
    list.setCell(Column::Number, 0, "#");
    for (std::size_t i = 0; i < counters.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        // Each card's number is its 1-based position, which equals its row index because row 0 is
        // the header.
        list.appendRow(n, "q" + n, "a" + n, counters[i]);
    }
    return list;
}

// Draws from a script, each value taken modulo the range; keeps the ranges asked for.
class ScriptedDraws final : public RandomSource {
public:
    explicit ScriptedDraws(std::deque<int> values) : m_values(std::move(values)) {}
    std::vector<int> ranges;
    // The range is recorded before anything else, so a test can count draws after the script has
    // run out; from then on every draw returns 0.
    int below(int n) override {
        // A range below 1 throws, so any draw from an empty range fails the test.
        if (n < 1)
            throw std::logic_error("a draw from an empty range");
        ranges.push_back(n);
        if (m_values.empty())
            return 0;
        const int v = m_values.front();
        m_values.pop_front();
        return v % n;
    }
    // The clone copies the remaining script and the ranges recorded so far, so it replays the same
    // draws.
    std::unique_ptr<RandomSource> clone() const override {
        return std::make_unique<ScriptedDraws>(*this);
    }

private:
    std::deque<int> m_values;
};

// ---- The row primitives

TEST(CardListSwapCards, ExchangesQuestionAndAnswerOnly) {
    CardList list = cards({"5", "2", ""});
    // Row 1 takes q3/a3 and row 3 takes q1/a1, while the numbers and the counters 5 and blank stay
    // in their rows.
    list.swapCards(1, 3);
    EXPECT_EQ(rows(list), (std::vector<std::string>{"#|||", "1|q3|a3|5", "2|q2|a2|2", "3|q1|a1|"}));
    // Swapping a row with itself, with the header row 0, with a row past the end, or with a
    // negative row leaves the list as it was.
    list.swapCards(2, 2);
    list.swapCards(0, 9);
    list.swapCards(-1, 1);
    EXPECT_EQ(rows(list), (std::vector<std::string>{"#|||", "1|q3|a3|5", "2|q2|a2|2", "3|q1|a1|"}));
}

TEST(CardListSwapCards, ARunOfPairsMatchesTheSameSwapsOneByOne) {
    std::vector<std::string> counters(100, "");
    CardList batched = cards(counters);
    CardList single = cards(counters);
    std::vector<std::pair<int, int>> pairs;
    // Pairs that overlap, repeat a row, swap a row with itself or fall outside the list.
    for (int i = 0; i < 300; ++i)
        pairs.emplace_back((i * 37) % 103, (i * 11 + 5) % 101);
    // The first values reach 102 and the second reach 100, while the list holds rows 0 to 100, so
    // some pairs touch the header or rows past the end; for i = 0 the pair is (0, 5).
    batched.swapCards(pairs);
    for (const auto& [a, b] : pairs)
        single.swapCards(a, b);
    EXPECT_EQ(rows(batched), rows(single));
    // This keeps the test from passing when every pair was ignored and both lists stayed
    // untouched.
    EXPECT_NE(rows(batched), rows(cards(counters)));
}

TEST(CardListRotateCardsDown, LastCardComesRoundToTheFirstRowGiven) {
    CardList list = cards({"5", "2", "0"});
    // Rows 1 to 3 turn down by one: q3 comes to row 1, and q1 and q2 move to rows 2 and 3, while
    // the counters 5, 2 and 0 stay put.
    list.rotateCardsDown(1);
    EXPECT_EQ(rows(list),
              (std::vector<std::string>{"#|||", "1|q3|a3|5", "2|q1|a1|2", "3|q2|a2|0"}));
    // Rotating from the last card row moves a single card and changes nothing; row 4 lies past the
    // end and -1 is negative, so none of these three calls changes the list.
    list.rotateCardsDown(3);
    list.rotateCardsDown(4);
    list.rotateCardsDown(-1);
    EXPECT_EQ(rows(list),
              (std::vector<std::string>{"#|||", "1|q3|a3|5", "2|q1|a1|2", "3|q2|a2|0"}));
}

TEST(CardListAppendCards, NumbersByNewIndexWithoutCounters) {
    CardList to = cards({"4", "1"});
    const CardList from = cards({"7", "", "3"});
    // The return value counts the appended cards and leaves out the source's header; the new rows
    // take their own indexes 3, 4 and 5 as numbers and get empty counters, whatever the source's
    // counters were.
    EXPECT_EQ(to.appendCards(from), 3);
    EXPECT_EQ(rows(to), (std::vector<std::string>{"#|||", "1|q1|a1|4", "2|q2|a2|1", "3|q1|a1|",
                                                  "4|q2|a2|", "5|q3|a3|"}));
    // The source is read, not changed.
    EXPECT_EQ(from.rowCount(), 4);
}

TEST(CardListAppendCards, OfItselfDoublesTheCards) {
    CardList list = cards({"", ""});
    // Each of the two cards is appended once, numbered 3 and 4, and the returned count is 2.
    EXPECT_EQ(list.appendCards(list), 2);
    EXPECT_EQ(rows(list),
              (std::vector<std::string>{"#|||", "1|q1|a1|", "2|q2|a2|", "3|q1|a1|", "4|q2|a2|"}));
}

// ---- Adding a typed card

struct AddCase {
    const char* name;
    std::vector<std::string> counters; // the cards before
    AddPlace place;
    // The row addCard is expected to return, which is where the new card lands.
    int row;
    // The expected rows after the add, header first.
    std::vector<std::string> after;
};

// Lets the test output name a failing case by its name instead of printing its fields.
void PrintTo(const AddCase& c, std::ostream* os) {
    *os << c.name;
}

class AddCard : public ::testing::TestWithParam<AddCase> {};

TEST_P(AddCard, NumbersAndCountersStayWithTheirRows) {
    const AddCase& c = GetParam();
    CardList list = cards(c.counters);
    // With Top every card's text moves down a row while the numbers and counters stay put, so the
    // old last card ends in row 4 with number 4 and no counter; with End the new card takes the
    // next row index.
    EXPECT_EQ(addCard(list, "new q", "new a", c.place), c.row);
    EXPECT_EQ(rows(list), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Places, AddCard,
    ::testing::Values(AddCase{"TopOfThreeCounted",
                              {"5", "2", "0"},
                              AddPlace::Top,
                              1,
                              {"#|||", "1|new q|new a|5", "2|q1|a1|2", "3|q2|a2|0", "4|q3|a3|"}},
                      AddCase{"TopOfEmpty", {}, AddPlace::Top, 1, {"#|||", "1|new q|new a|"}},
                      AddCase{"EndOfTwo",
                              {"5", "2"},
                              AddPlace::End,
                              3,
                              {"#|||", "1|q1|a1|5", "2|q2|a2|2", "3|new q|new a|"}},
                      AddCase{"EndOfEmpty", {}, AddPlace::End, 1, {"#|||", "1|new q|new a|"}}),
    [](const auto& info) { return info.param.name; });

TEST(AddCardAfterDelete, NumberIsTheNewRowIndex) {
    CardList list = cards({"", "", "", ""});
    // Deleting row 2 leaves the numbers 1, 3 and 4; the appended card is numbered by its row index
    // 4, so the number 4 then appears twice.
    ASSERT_TRUE(list.deleteRow(2));
    addCard(list, "q", "a", AddPlace::End);
    EXPECT_EQ(rows(list),
              (std::vector<std::string>{"#|||", "1|q1|a1|", "3|q3|a3|", "4|q4|a4|", "4|q|a|"}));
}

TEST(AddCardAfterClear, NoOldCounterComesBack) {
    CardList list = cards({"5", "2"});
    // Cutting the list to its header drops both cards along with their counters 5 and 2.
    list.setRowCount(1);
    addCard(list, "q", "a", AddPlace::Top);
    // Adding at the top again pushes q down to row 2, which gets the number 2 and no counter.
    addCard(list, "r", "b", AddPlace::Top);
    EXPECT_EQ(rows(list), (std::vector<std::string>{"#|||", "1|r|b|", "2|q|a|"}));
}

// ---- Shuffling

TEST(MixCards, ThreeCardsTakeTwentyFiveSwapsOfScriptedRows) {
    CardList list = cards({"5", "2", "0"});
    // The first swap exchanges rows 1 and 3, the second rows 3 and 2; the other 23 draw
    // row 1 twice and change nothing.
    ScriptedDraws random({0, 2, 2, 1});
    // The 50 draws checked below make 25 swaps of two draws each; after the second swap the rows
    // hold q3, q1 and q2, while the counters 5, 2 and 0 keep their rows.
    mixCards(list, random);
    // Every draw picks one of the three card rows, never the header.
    EXPECT_EQ(random.ranges, std::vector<int>(50, 3));
    EXPECT_EQ(rows(list),
              (std::vector<std::string>{"#|||", "1|q3|a3|5", "2|q1|a1|2", "3|q2|a2|0"}));
}

TEST(MixCards, SmallListsOnlyCountTheirDraws) {
    CardList empty = cards({});
    ScriptedDraws none({});
    // An empty list draws nothing; any draw would have asked for a range of 0 and thrown.
    mixCards(empty, none);
    EXPECT_TRUE(none.ranges.empty());
    EXPECT_EQ(rows(empty), (std::vector<std::string>{"#|||"}));

    CardList one = cards({"3"});
    ScriptedDraws some({});
    // A single card still draws 26 times, each from a range of 1 that can only give 0, and stays
    // as it was.
    mixCards(one, some);
    EXPECT_EQ(some.ranges, std::vector<int>(26, 1));
    EXPECT_EQ(rows(one), (std::vector<std::string>{"#|||", "1|q1|a1|3"}));
}

// ---- Moving all cards to the other list

TEST(MoveAllCards, ThreeLearntOntoTwoToLearn) {
    CardList toLearn = cards({"4", ""});
    CardList learnt = cards({"", "", ""});
    learnt.setCurrentRow(2);
    // The three learnt cards go after the two to learn, numbered 3 to 5 with no counters, and the
    // returned count is 3.
    EXPECT_EQ(moveAllCards(learnt, toLearn), 3);
    EXPECT_EQ(rows(toLearn), (std::vector<std::string>{"#|||", "1|q1|a1|4", "2|q2|a2|", "3|q1|a1|",
                                                       "4|q2|a2|", "5|q3|a3|"}));
    EXPECT_EQ(rows(learnt), (std::vector<std::string>{"#|||"}));
    // Emptying the source also puts its current row at the header row 0.
    EXPECT_EQ(learnt.currentRow(), 0);
}

TEST(MoveAllCards, FromAnEmptyListMovesNothing) {
    CardList toLearn = cards({"1"});
    CardList learnt = cards({});
    // With no cards to move, the target keeps its only card and its counter.
    EXPECT_EQ(moveAllCards(learnt, toLearn), 0);
    EXPECT_EQ(rows(toLearn), (std::vector<std::string>{"#|||", "1|q1|a1|1"}));
}

// ---- Edits in place

struct CellCase {
    const char* name;
    std::string edited;
    std::string stored;
};

void PrintTo(const CellCase& c, std::ostream* os) {
    *os << c.name;
}

class CellEdit : public ::testing::TestWithParam<CellCase> {};

TEST_P(CellEdit, LineBreaksBecomeBlanksNothingTrimmed) {
    // Every line break turns into two blanks, whether it is CR LF, CR alone or LF alone, and a tab
    // turns into one; "a\n\rb" is an LF followed by a CR, which makes two breaks and so four
    // blanks.
    EXPECT_EQ(cleanedCellText(GetParam().edited), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CellEdit,
    ::testing::Values(CellCase{"Plain", " a b ", " a b "}, CellCase{"CrLf", "a\r\nb", "a  b"},
                      CellCase{"LfAlone", "a\nb", "a  b"},
                      // A CR alone is a line break too: the character after it stays.
                      CellCase{"CrAlone", "a\rb", "a  b"},
                      CellCase{"LfCrIsTwoLineBreaks", "a\n\rb", "a    b"},
                      CellCase{"TabIsABlank", "\ta\t", " a "},
                      CellCase{"BreaksAtBothEndsKept", "\r\nж\n", "  ж  "},
                      CellCase{"Empty", "", ""}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace lexorin::core
