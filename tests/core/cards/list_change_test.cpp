// The changes the window makes on the card lists, with the operations that take them back: each
// against a plain table of rows, over any sequence of changes.
#include "core/cards/card_list.h"
#include "core/cards/list_change.h"
#include "core/cards/random_source.h"
#include "core/formats/dictionary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace lexorin::core {
namespace {

using Row = std::array<std::string, 4>;
using Rows = std::vector<Row>;

// Reads every row, row 0 included, as its four cells in column order 0 to 3, so a whole list can
// be compared with EXPECT_EQ and with the plain table. A list of N cards gives N + 1 rows, since
// cards start at row 1.
Rows rowsOf(const CardList& list) {
    Rows rows;
    for (int r = 0; r < list.rowCount(); ++r)
        rows.push_back({list.cell(0, r), list.cell(1, r), list.cell(2, r), list.cell(3, r)});
    return rows;
}

// A list of `files` cards read from a Windows-1251 file, then `typed` cards typed in, some with
// counters: both kinds of card the list stores.
CardList mixedList(int files, int typed) {
    CardList list;
    std::string bytes;
    for (int i = 1; i <= files; ++i)
        bytes += "f" + std::to_string(i) + "\r\n\xe4\xee\xec" + std::to_string(i) + "\r\n";
    appendDictionary(bytes, list);
    for (int i = 1; i <= typed; ++i)
        addCard(list, "t" + std::to_string(i), "typed answer " + std::to_string(i), AddPlace::End);
    // Counters go on rows 2, 5, 8, … as r % 5: row 2 gets "2", row 5 gets "0" and row 8 gets "3".
    // The rows with counters are spread across both file and typed cards.
    for (int r = 2; r < list.rowCount(); r += 3)
        list.setCell(Column::Counter, r, std::to_string(r % 5));
    return list;
}

// ---- Each operation and the one that takes it back

struct UndoCase {
    // Used as the suffix of each instantiated test's name.
    const char* name;
    // The row the test works at. Some tests clamp it to the list and some pass it as it is.
    int row;
};

class TakeBack : public ::testing::TestWithParam<UndoCase> {};

TEST_P(TakeBack, InsertedRowDeletedAgain) {
    CardList list = mixedList(6, 4);
    // Rows deleted near the top first, so that the rows lie after a gap.
    list.deleteRow(1);
    // Row 1 is already gone, so this removes the card that was third.
    list.deleteRow(2);
    const Rows before = rowsOf(list);
    // With 9 rows left (rows 0 to 8), "last" (9) and "pastTheEnd" (99) both become 9, so the row
    // is appended after the last one.
    const int at = std::min(GetParam().row, list.rowCount());
    // The question is read from row 3 before the insert, so `before[3][1]` is the matching
    // expected text wherever the row lands.
    list.insertRow(at, "n", list.cell(Column::Question, 3), "new answer", "7");
    Rows expected = before;
    expected.insert(expected.begin() + at, Row{"n", before[3][1], "new answer", "7"});
    EXPECT_EQ(rowsOf(list), expected);
    // Deleting at the same index must leave the numbers, counters and texts of every other row as
    // they were.
    list.deleteRow(at);
    EXPECT_EQ(rowsOf(list), before);
}

TEST_P(TakeBack, RotationDownUndoneByRotationUp) {
    CardList list = mixedList(5, 5);
    const Rows before = rowsOf(list);
    // The row is not clamped. For "pastTheEnd" the rotation pair must still give back the list
    // unchanged.
    list.rotateCardsDown(GetParam().row);
    list.rotateCardsUp(GetParam().row);
    EXPECT_EQ(rowsOf(list), before);
}

TEST_P(TakeBack, RowsAppendedElsewhereAndBackKeepAllCells) {
    CardList list = mixedList(5, 5);
    const Rows before = rowsOf(list);
    // For "middle", 11 rows give first = 4. Rows 4 to 10 (seven rows) go to `kept`, at its rows 1
    // to 7 after its own row 0.
    const int first = std::min(GetParam().row, list.rowCount() - 1);
    CardList kept;
    // appendRows reports how many rows it copied: here every row from `first` to the end.
    EXPECT_EQ(kept.appendRows(list, first, list.rowCount()), list.rowCount() - first);
    // Cuts the list to its first `first` rows, row 0 included.
    list.setRowCount(first);
    // The kept rows outlive the list's own storage of them.
    list.setCell(Column::Question, 1, "overwritten");
    list.setCell(Column::Question, 1, before[1][1]);
    // Appending from `kept` row 1 skips kept's own row 0, so exactly the moved rows return, e.g.
    // seven rows making 11 again.
    list.appendRows(kept, 1, kept.rowCount());
    EXPECT_EQ(rowsOf(list), before);
}

// Rows 1, 4, 9 and 99 reach the first card, a middle one, the last one and a row past the end of
// the 11-row lists.
INSTANTIATE_TEST_SUITE_P(Rows, TakeBack,
                         ::testing::Values(UndoCase{"first", 1}, UndoCase{"middle", 4},
                                           UndoCase{"last", 9}, UndoCase{"pastTheEnd", 99}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PermuteCards, InversePermutationRestoresAndNumbersStay) {
    CardList list = mixedList(4, 4);
    const Rows before = rowsOf(list);
    const std::vector<int> from = {8, 1, 7, 2, 6, 3, 5, 4};
    // Row 1 + i takes the texts of old row from[i]: row 1 gets the card from row 8, and row 2 the
    // card from row 1.
    list.permuteCards(1, from);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(list.cell(Column::Question, 1 + i), before[static_cast<std::size_t>(from[i])][1]);
        // Numbers belong to the row, not to the card, so each row keeps the number it had.
        EXPECT_EQ(list.cell(Column::Number, 1 + i), before[static_cast<std::size_t>(1 + i)][0]);
    }
    std::vector<int> back(from.size());
    for (int i = 0; i < 8; ++i)
        back[static_cast<std::size_t>(from[i] - 1)] = 1 + i;
    list.permuteCards(1, back);
    EXPECT_EQ(rowsOf(list), before);
    // The same taken back by the order that made it.
    list.permuteCards(1, from);
    // unpermuteCards with the same order must work as the inverse built by hand above.
    list.unpermuteCards(1, from);
    EXPECT_EQ(rowsOf(list), before);
}

TEST(RenumberRows, NumbersTheRangeByIndexAndEmptiesItsCounters) {
    CardList list = mixedList(3, 2);
    list.setCell(Column::Number, 2, "№ 12");
    list.setCell(Column::Number, 4, "40");
    const Rows before = rowsOf(list);
    // Row 4 is not part of the range, so its "40" stays. Rows 2 and 3 get their own indices and
    // lose their counters.
    list.renumberRows(2, 4);
    Rows expected = before;
    expected[2][0] = "2";
    expected[3][0] = "3";
    expected[2][3] = expected[3][3] = "";
    EXPECT_EQ(rowsOf(list), expected);
}

TEST(PermuteCards, AnythingButAPermutationChangesNothing) {
    CardList list = mixedList(3, 1);
    const Rows before = rowsOf(list);
    // A repeated source row, a source of row 0, and row 5 in a list whose cards are rows 1 to 4.
    // None of them is a permutation of rows 1 to 4.
    for (const std::vector<int>& from : {std::vector<int>{1, 1, 3, 4}, std::vector<int>{0, 2, 3, 4},
                                         std::vector<int>{1, 2, 3, 5}}) {
        list.permuteCards(1, from);
        EXPECT_EQ(rowsOf(list), before);
        list.unpermuteCards(1, from);
        EXPECT_EQ(rowsOf(list), before);
    }
}

// ---- Any sequence of changes against a plain table of rows

// The plain table: rows of four texts, changed the way the window describes each change.
struct Reference {
    // One table per list, indexed by ListId's value, with the same layout rowsOf gives.
    Rows lists[2];

    Rows& of(ListId id) { return lists[static_cast<int>(id)]; }

    // Redoes the bulk shuffle on the plain table. It swaps only the question and answer of two
    // cards, so numbers and counters stay with their rows.
    void mix(Rows& rows, const std::array<std::uint64_t, 4>& state) {
        const int count = static_cast<int>(rows.size());
        // No cards to swap. At two rows the only card swaps with itself, but the draws are still
        // made.
        if (count < 2)
            return;
        BulkRandom random(state);
        // Drawn in batches of 1024 pairs, as the shuffle draws them.
        const std::int64_t swaps = std::int64_t{count} * 6 + 1;
        std::vector<int> draws;
        for (std::int64_t done = 0; done < swaps; done += 1024) {
            draws.assign(static_cast<std::size_t>(2 * std::min<std::int64_t>(1024, swaps - done)),
                         0);
            // Each draw falls in 0 to count - 2, and the +1 below turns it into a card row, 1 to
            // count - 1, so row 0 is never touched.
            random.fill(count - 1, draws);
            for (std::size_t i = 0; i < draws.size(); i += 2) {
                auto& a = rows[static_cast<std::size_t>(1 + draws[i])];
                auto& b = rows[static_cast<std::size_t>(1 + draws[i + 1])];
                std::swap(a[1], b[1]);
                std::swap(a[2], b[2]);
            }
        }
    }

    // Copies the four cells into owned strings to make a plain table row.
    static Row cellsOf(const RowCells& cells) {
        return {std::string(cells[0]), std::string(cells[1]), std::string(cells[2]),
                std::string(cells[3])};
    }

    // Makes the change; false, changing nothing, when it does not fit.
    bool apply(const ListChange& change) {
        Rows& study = of(ListId::ToLearn);
        Rows& learnt = of(ListId::Learnt);
        // Both ends are included: `high` is the last row allowed, or the row count where appending
        // is allowed.
        const auto fits = [](int row, int low, std::size_t high) {
            return row >= low && static_cast<std::size_t>(row) <= high;
        };
        if (const auto* c = std::get_if<change::SetCell>(&change)) {
            Rows& rows = of(c->list);
            // Any row may be set, row 0 included, but nothing past the last row.
            if (!fits(c->row, 0, rows.size() - 1))
                return false;
            rows[static_cast<std::size_t>(c->row)][static_cast<std::size_t>(c->column)] = c->text;
        } else if (const auto* c = std::get_if<change::AddCard>(&change)) {
            // The new last row is numbered by its own index. Texts then shift down a row from
            // `target`. With rows 0 to 3 and Top, rows 4, 3 and 2 take the texts above them, and
            // row 1 gets the new card.
            study.push_back({std::to_string(study.size()), "", "", ""});
            const std::size_t target = c->place == AddPlace::Top ? 1 : study.size() - 1;
            for (std::size_t r = study.size() - 1; r > target; --r) {
                study[r][1] = study[r - 1][1];
                study[r][2] = study[r - 1][2];
            }
            study[target][1] = c->question;
            study[target][2] = c->answer;
        } else if (const auto* c = std::get_if<change::DeleteRow>(&change)) {
            Rows& rows = of(c->list);
            // Row 0 is never deleted. The whole row goes, so the numbers below it move up with
            // their cards.
            if (!fits(c->row, 1, rows.size() - 1))
                return false;
            rows.erase(rows.begin() + c->row);
        } else if (const auto* c = std::get_if<change::InsertRow>(&change)) {
            Rows& rows = of(c->list);
            // A row equal to the count appends at the end.
            if (!fits(c->row, 1, rows.size()))
                return false;
            rows.insert(rows.begin() + c->row, cellsOf(c->cells));
        } else if (const auto* c = std::get_if<change::RemoveCard>(&change)) {
            Rows& rows = of(c->list);
            // Unlike DeleteRow, only the texts move up. Numbers and counters stay with their
            // positions, and the last row is dropped.
            if (!fits(c->row, 1, rows.size() - 1))
                return false;
            for (auto r = static_cast<std::size_t>(c->row); r + 1 < rows.size(); ++r) {
                rows[r][1] = rows[r + 1][1];
                rows[r][2] = rows[r + 1][2];
            }
            rows.pop_back();
        } else if (const auto* c = std::get_if<change::Truncate>(&change)) {
            Rows& rows = of(c->list);
            // At least row 0 must stay, and a list cannot be grown this way.
            if (!fits(c->rows, 1, rows.size()))
                return false;
            rows.resize(static_cast<std::size_t>(c->rows));
        } else if (const auto* c = std::get_if<change::Clear>(&change)) {
            // Leaves only row 0.
            of(c->list).resize(1);
        } else if (const auto* c = std::get_if<change::Mix>(&change)) {
            // Always shuffles the to-learn list, from the state the change carries.
            mix(study, *c->bulk);
        } else if (const auto* c = std::get_if<change::Permute>(&change)) {
            // The order must cover every row from `first` to the end. randomChange makes only full
            // shuffles of those rows or ones an entry short, so the length test alone tells them
            // apart.
            if (!fits(c->first, 1, study.size()) ||
                c->from.size() != study.size() - static_cast<std::size_t>(c->first))
                return false;
            // Reads come from a copy, so no source row has already been overwritten by this same
            // permutation.
            const Rows before = study;
            for (std::size_t i = 0; i < c->from.size(); ++i) {
                const auto to = static_cast<std::size_t>(c->first) + i;
                const auto from = static_cast<std::size_t>(c->from[i]);
                // Forward, row first + i takes old row from[i]. Back, old row first + i goes to
                // row from[i], which undoes the forward move made with the same order.
                Row& target = c->back ? study[from] : study[to];
                const Row& source = c->back ? before[to] : before[from];
                target[1] = source[1];
                target[2] = source[2];
            }
        } else if (std::holds_alternative<change::MoveBack>(change)) {
            // Each learnt card is appended numbered by its new index with an empty counter, and
            // the learnt list keeps only row 0.
            for (std::size_t r = 1; r < learnt.size(); ++r)
                study.push_back({std::to_string(study.size()), learnt[r][1], learnt[r][2], ""});
            learnt.resize(1);
        } else if (const auto* c = std::get_if<change::Retire>(&change)) {
            // A learntRow of 0 means after the last learnt row. Otherwise it must be 1 to the
            // learnt count, where the count appends.
            if (!fits(c->row, 1, study.size() - 1) ||
                (c->learntRow != 0 && !fits(c->learntRow, 1, learnt.size())))
                return false;
            const Row card = study[static_cast<std::size_t>(c->row)];
            const std::size_t at =
                c->learntRow != 0 ? static_cast<std::size_t>(c->learntRow) : learnt.size();
            // The card is numbered by the index it lands at, and the learnt rows after it keep
            // their numbers.
            learnt.insert(learnt.begin() + static_cast<std::ptrdiff_t>(at),
                          Row{std::to_string(at), card[1], card[2], ""});
            study.erase(study.begin() + c->row);
        } else if (const auto* c = std::get_if<change::ReturnCard>(&change)) {
            // Both rows are checked before either list changes, so a bad study row leaves the
            // learnt list whole. The inserted cells come from the change, not from the learnt row.
            if (!fits(c->learntRow, 1, learnt.size() - 1) || !fits(c->row, 1, study.size()))
                return false;
            learnt.erase(learnt.begin() + c->learntRow);
            study.insert(study.begin() + c->row, cellsOf(c->cells));
        } else if (const auto* c = std::get_if<change::Append>(&change)) {
            const Rows rows = rowsOf(c->rows);
            // `first` equal to the source's row count appends nothing and still succeeds.
            if (!fits(c->first, 1, rows.size()))
                return false;
            for (auto r = static_cast<std::size_t>(c->first); r < rows.size(); ++r) {
                study.push_back(rows[r]);
                // Numbered appends renumber each row by its new index and clear its counter.
                // Otherwise all four cells are kept as they were.
                if (c->numbered) {
                    study.back()[0] = std::to_string(study.size() - 1);
                    study.back()[3].clear();
                }
            }
        } else if (const auto* c = std::get_if<change::Replace>(&change)) {
            // The list becomes an exact copy of the source, row 0 included.
            of(c->list) = rowsOf(c->rows);
        }
        return true;
    }
};

// A change of any kind, at rows in the lists, just outside them or anywhere, with texts of
// `texts` (which outlive it).
ListChange randomChange(std::mt19937& draw, const CardList (&lists)[2],
                        const std::vector<std::string>& texts, std::vector<CardList>& sources) {
    // A value in 0 to n - 1, taken by modulo.
    const auto below = [&](int n) { return static_cast<int>(draw() % static_cast<unsigned>(n)); };
    const auto text = [&] {
        return std::string_view(
            texts[static_cast<std::size_t>(below(static_cast<int>(texts.size())))]);
    };
    const ListId list = static_cast<ListId>(below(2));
    const int rows = lists[static_cast<int>(list)].rowCount();
    // A row from -1 to the row count: one before and one past the list, so rejected changes are
    // drawn too. With 5 rows it is below(7) - 1, from -1 to 5.
    const int row = below(rows + 2) - 1;
    const int studyRows = lists[0].rowCount();
    // Thirteen numbered kinds, with 13 falling to Replace.
    switch (below(14)) {
    case 0:
        return change::SetCell{list, static_cast<Column>(below(4)), row, text()};
    case 1:
        return change::AddCard{below(2) == 0 ? AddPlace::Top : AddPlace::End, text(), text()};
    case 2:
        return change::DeleteRow{list, row};
    case 3:
        return change::InsertRow{list, row, {text(), text(), text(), text()}};
    case 4:
        return change::RemoveCard{list, row};
    case 5:
        return change::Truncate{list, row, {}};
    case 6:
        return change::Clear{list, {}};
    case 7:
        // A fresh state and no generator.
        return change::Mix{std::array<std::uint64_t, 4>{draw(), draw(), draw(), draw()}, nullptr};
    case 8: {
        // A first row of 0 is out of range. A first row equal to the count gives an empty order.
        const int first = below(studyRows + 1);
        std::vector<int> from;
        for (int r = first; r < studyRows; ++r)
            from.push_back(r);
        std::shuffle(from.begin(), from.end(), draw);
        // One draw in eight leaves the order an entry short, so its length no longer matches.
        if (below(8) == 0 && !from.empty())
            from.pop_back();
        return change::Permute{first, std::move(from), below(2) == 0};
    }
    case 9:
        return change::MoveBack{};
    case 10:
        // Half the time a learntRow of 0, for the end. Otherwise a row from 0 to one past the end
        // of the learnt list.
        return change::Retire{below(studyRows + 1),
                              below(2) == 0 ? 0 : below(lists[1].rowCount() + 2)};
    case 11:
        return change::ReturnCard{
            below(lists[1].rowCount() + 1), below(studyRows + 2), {text(), text(), text(), text()}};
    case 12:
        // A small source list, a first row from 0 to 2, and either kind of append.
        return change::Append{mixedList(below(4), below(3)), below(3), below(2) == 0};
    default:
        // Source lists are kept in `sources` for the whole seed, as the texts are, so the change
        // made here stays usable through the step.
        sources.push_back(mixedList(below(5), below(3)));
        return change::Replace{list, sources.back()};
    }
}

TEST(ListChanges, AnySequenceMatchesThePlainTable) {
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        std::mt19937 draw(seed);
        const auto below = [&](int n) {
            return static_cast<int>(draw() % static_cast<unsigned>(n));
        };
        // The learnt list starts with file cards only.
        CardList lists[2] = {mixedList(below(6), below(4)), mixedList(below(4), 0)};
        Reference ref{{rowsOf(lists[0]), rowsOf(lists[1])}};
        const std::vector<std::string> texts = {"", "a", "ответ", "x y", "7", "longer text here"};
        std::vector<CardList> sources;
        for (int step = 0; step < 120; ++step) {
            ListChange c = randomChange(draw, lists, texts, sources);
            // A clear or a move back now and then only, so that the lists grow.
            if ((std::holds_alternative<change::Clear>(c) ||
                 std::holds_alternative<change::MoveBack>(c)) &&
                below(4) != 0)
                continue;
            // Taken before the change, to check the reported effects against.
            const Rows before[2] = {rowsOf(lists[0]), rowsOf(lists[1])};
            // Effects are worked out from the lists as they stand before the change is applied.
            const ListEffects effects = effectsOf(c, lists[0], lists[1]);
            const bool expected = ref.apply(c);
            const std::string where = "seed " + std::to_string(seed) + " step " +
                                      std::to_string(step) + " kind " + std::to_string(c.index());
            // A change the table rejects must be rejected by applyChange too, and one it accepts
            // must be accepted.
            ASSERT_EQ(applyChange(lists[0], lists[1], c), expected) << where;
            ASSERT_EQ(rowsOf(lists[0]), ref.lists[0]) << where;
            ASSERT_EQ(rowsOf(lists[1]), ref.lists[1]) << where;
            // What a grid is told the change does is what it did.
            for (int id = 0; id < 2; ++id) {
                // Applying the reported effect to the old rows must give the new ones. A
                // RowInserted at 3 puts in the new row 3, a Cell copies that one cell, and Whole
                // takes any result.
                const ListEffect e = id == 0 ? effects.toLearn : effects.learnt;
                Rows expectedRows = before[id];
                switch (e.kind) {
                case ListEffect::Kind::None:
                    break;
                case ListEffect::Kind::Cell:
                    expectedRows[static_cast<std::size_t>(e.row)]
                                [static_cast<std::size_t>(e.column)] =
                                    ref.lists[id][static_cast<std::size_t>(e.row)]
                                             [static_cast<std::size_t>(e.column)];
                    break;
                case ListEffect::Kind::RowRemoved:
                    expectedRows.erase(expectedRows.begin() + e.row);
                    break;
                case ListEffect::Kind::RowInserted:
                    expectedRows.insert(expectedRows.begin() + e.row,
                                        ref.lists[id][static_cast<std::size_t>(e.row)]);
                    break;
                case ListEffect::Kind::Whole:
                    expectedRows = ref.lists[id];
                    break;
                }
                ASSERT_EQ(expectedRows, ref.lists[id]) << where << " list " << id;
            }
            // What was taken away is handed over whole.
            if (const auto* clear = std::get_if<change::Clear>(&c)) {
                // A clear hands back every row it removed, row 0 included.
                ASSERT_EQ(rowsOf(clear->taken), before[static_cast<int>(clear->list)]) << where;
            }
        }
    }
}

TEST(ListChanges, ShuffleIsMadeAgainFromTheStateBeforeIt) {
    ClockSeededRandom random;
    CardList a = mixedList(50, 20);
    CardList b = a;
    const auto state = random.bulkState();
    ASSERT_TRUE(state.has_value());
    // The first shuffle draws from the live generator, starting at the state read just before.
    ListChange mix = change::Mix{state, &random};
    // The mix touches only the first list, so an empty second list is enough.
    CardList none;
    ASSERT_TRUE(applyChange(a, none, mix));
    ListChange again = change::Mix{state, nullptr};
    // Replayed from the stored state with no generator, it must land every card where the live one
    // did.
    ASSERT_TRUE(applyChange(b, none, again));
    EXPECT_EQ(rowsOf(a), rowsOf(b));
    // With 70 cards, the shuffled list must differ from a freshly built one.
    EXPECT_NE(rowsOf(a), rowsOf(mixedList(50, 20)));
}

TEST(ListChanges, ShuffleOrderTellsWhereEveryCardWent) {
    // The largest list is worked out with its draws made on a second thread.
    for (const int cards : {0, 1, 2, 7, 3000, 70000}) {
        // Covers no card, one card, two, and large lists, with file and typed cards split about in
        // half.
        CardList list = mixedList(cards / 2, cards - cards / 2);
        const Rows before = rowsOf(list);
        BulkRandom random({1, 2, 3, static_cast<std::uint64_t>(cards)});
        // The copy replays the same draws, so mixOrder sees what mixCards saw.
        BulkRandom same = random;
        mixCards(list, random);
        // order[r] is the old row whose card now sits at row r, and it has one entry for each row,
        // row 0 included.
        const std::vector<int> order = mixOrder(list.rowCount(), same);
        ASSERT_EQ(order.size(), before.size());
        for (std::size_t r = 0; r < order.size(); ++r)
            EXPECT_EQ(list.cell(Column::Question, static_cast<int>(r)),
                      before[static_cast<std::size_t>(order[r])][1]);
    }
}

// The draws of the bulk generator as plainly as they can be written: xoshiro256**, each output
// giving its low then its high 32 bits, each word w giving (w * n) >> 32 unless the low half of
// that product is below 2^32 mod n; what one fill leaves of an output is not used by the next.
// Journals and undo steps keep generator states, so these values must never change.
TEST(BulkRandomTest, fill_drawsAsThePlainGenerator) {
    struct Plain {
        std::array<std::uint64_t, 4> s;
        std::uint64_t next() {
            const auto rotl = [](std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); };
            // The output comes from s[1] before the state is stepped.
            const std::uint64_t result = rotl(s[1] * 5, 7) * 9;
            const std::uint64_t t = s[1] << 17;
            s[2] ^= s[0];
            s[3] ^= s[1];
            s[1] ^= s[2];
            s[0] ^= s[3];
            s[2] ^= t;
            s[3] = rotl(s[3], 45);
            return result;
        }
        std::vector<int> fill(std::uint32_t n, std::size_t count) {
            std::vector<int> out;
            std::vector<std::uint32_t> words;
            while (out.size() < count) {
                if (words.empty()) {
                    const std::uint64_t x = next();
                    // Kept high then low so that back() hands out the low half first.
                    words = {static_cast<std::uint32_t>(x >> 32), static_cast<std::uint32_t>(x)};
                }
                // Multiplying the word by n maps it into 0 to n - 1 in the top 32 bits.
                const std::uint64_t product = std::uint64_t{words.back()} * n;
                words.pop_back();
                // (0u - n) % n is 2^32 mod n. For n = 3 that is 1, so only a word whose low
                // product half is 0 is passed over. For n = 2 it is 0, and no word is.
                if (static_cast<std::uint32_t>(product) >= (0u - n) % n)
                    out.push_back(static_cast<int>(product >> 32));
            }
            return out;
        }
    };
    std::mt19937 pick(7);
    for (int round = 0; round < 200; ++round) {
        const std::array<std::uint64_t, 4> state = {pick(), pick(), pick(), pick() + 1ull};
        Plain plain{state};
        BulkRandom bulk(state);
        for (int call = 0; call < 5; ++call) {
            // The two large ranges pass about a quarter of the words over.
            const std::uint32_t n = std::array<std::uint32_t, 5>{
                2, 3, 1000000, 0x40000001u, 0x60000000u}[static_cast<std::size_t>(pick() % 5)];
            // From 0 to 8 draws, zero included.
            const std::size_t count = pick() % 9;
            std::vector<int> drawn(count);
            // `drawn` is sized first, and fill writes `count` values into it.
            bulk.fill(static_cast<int>(n), drawn);
            EXPECT_EQ(drawn, plain.fill(n, count)) << "round " << round << ", call " << call;
        }
    }
}

} // namespace
} // namespace lexorin::core
