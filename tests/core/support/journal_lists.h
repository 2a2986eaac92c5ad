/*
 * Builds the journal tests' shared fixtures: two small card lists with their state-file bytes,
 * comparisons of them row by row, and a random generator of changes that fit the lists as they
 * stand. A test makes each change through made, which applies it to the lists and then reports it
 * to a JournalWriter, sending the whole list instead when the writer declines the record. replayed
 * then runs the folder's journal over a starting copy, and the result is compared with the lists
 * kept in memory.
 */
#pragma once
// The journal tests' lists: two small lists and the state files, made, changed, written and
// replayed as the window does.
#include "core/cards/list_change.h"
#include "core/journal/journal_format.h"
#include "core/journal/journal_writer.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace lexorin::core::journal_testing {

using Rows = std::vector<std::array<std::string, kColumnCount>>;

// Every row of a list, row 0 too, with all four cells.
inline Rows rowsOf(const CardList& list) {
    // Unlike the card-only readers, this keeps the header row, so a change to row 0 is compared as
    // well.
    Rows rows;
    for (int row = 0; row < list.rowCount(); ++row) {
        std::array<std::string, kColumnCount> cells;
        for (int c = 0; c < kColumnCount; ++c)
            cells[static_cast<std::size_t>(c)] = list.cell(c, row);
        rows.push_back(cells);
    }
    return rows;
}

// Row 0 holds the headers; card i gets number i, texts tag+"q"+i and tag+"a"+i, and a fourth cell
// of i % 5 for even i only, so with tag "t" card 4 is 4, tq4, ta4, 4 while card 3 has an empty
// fourth cell.
inline CardList listOfCards(int cards, const std::string& tag) {
    CardList list;
    list.setCell(0, 0, "№");
    list.setCell(1, 0, "Вопрос");
    list.setCell(2, 0, "Ответ");
    for (int i = 1; i <= cards; ++i)
        list.appendRow(std::to_string(i), tag + "q" + std::to_string(i),
                       tag + "a" + std::to_string(i), i % 2 == 0 ? std::to_string(i % 5) : "");
    return list;
}

struct Lists {
    CardList toLearn = listOfCards(6, "t");
    CardList learnt = listOfCards(3, "l");
    StateFileBytes states;
};

inline JournalWriter::Options fast() {
    JournalWriter::Options options;
    options.coalesce = std::chrono::milliseconds(0);
    return options;
}

// What a later start makes of the folder's journal, starting from `start`.
inline Lists replayed(const testing::TempDir& dir, Lists start, JournalFound* found = nullptr) {
    // start arrives by value, so the replay changes only this copy and the caller's starting lists
    // stay as they were.
    const JournalFound f = replayJournalFile(dir.path(), start.toLearn, start.learnt, start.states);
    if (found)
        *found = f;
    return start;
}

inline void expectSameLists(const Lists& actual, const Lists& expected) {
    EXPECT_EQ(rowsOf(actual.toLearn), rowsOf(expected.toLearn));
    EXPECT_EQ(rowsOf(actual.learnt), rowsOf(expected.learnt));
    EXPECT_EQ(actual.states, expected.states);
}

// The same test as expectSameLists, as a value, with no failure recorded.
inline bool sameLists(const Lists& a, const Lists& b) {
    return rowsOf(a.toLearn) == rowsOf(b.toLearn) && rowsOf(a.learnt) == rowsOf(b.learnt) &&
           a.states == b.states;
}

namespace change = core::change;

inline std::string payloadOf(const ListChange& c) {
    return encodeChangePayload(c).value();
}

// Makes the change on the lists and reports it, as the window does: a record of its own, or a
// copy of the list.
inline void made(Lists& lists, JournalWriter& writer, ListChange change) {
    // ASSERT_TRUE returns from this function on failure, so a change that does not apply is never
    // reported to the writer.
    ASSERT_TRUE(applyChange(lists.toLearn, lists.learnt, change));
    if (!writer.change(change)) {
        const ListId id = listOf(change);
        // The copy is taken after the change was applied, so it already holds the change's effect.
        writer.replaceList(id, listOf(lists.toLearn, lists.learnt, id));
    }
}

// A random change that fits the lists as they are.
inline ListChange randomChange(std::mt19937& rng, const Lists& lists,
                               std::vector<std::string>& texts) {
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(rng);
    };
    // Each text joins zero to three pieces and is pushed onto texts, and the view returned refers
    // to that kept string.
    const auto text = [&]() -> std::string_view {
        static const char* const kParts[] = {"", "a", "слово", "x y", "0", "12", "\xE2\x82\xAC"};
        std::string t;
        for (int i = pick(0, 3); i > 0; --i)
            t += kParts[pick(0, 6)];
        texts.push_back(t);
        return texts.back();
    };
    const auto list = [&] { return pick(0, 1) == 0 ? ListId::ToLearn : ListId::Learnt; };
    // Shadows the outer rowsOf: this one gives a row count, header included.
    const auto rowsOf = [&](ListId id) {
        return listOf(lists.toLearn, lists.learnt, id).rowCount();
    };
    // A case that needs a card where the list has only its header draws again.
    for (;;) {
        switch (pick(0, 12)) {
        case 0: {
            const ListId id = list();
            // Any row, header row 0 included, and any of the four columns.
            return change::SetCell{id, static_cast<Column>(pick(0, 3)), pick(0, rowsOf(id) - 1),
                                   text()};
        }
        case 1:
            return change::AddCard{pick(0, 1) == 0 ? AddPlace::Top : AddPlace::End, text(), text()};
        case 2:
        case 3: {
            const ListId id = list();
            if (rowsOf(id) < 2)
                continue;
            if (pick(0, 1) == 0)
                return change::DeleteRow{id, pick(1, rowsOf(id) - 1)};
            return change::RemoveCard{id, pick(1, rowsOf(id) - 1)};
        }
        case 4: {
            const ListId id = list();
            // Positions run from 1 up to rowCount, one past the last row, so an insert may land at
            // the very end.
            return change::InsertRow{id, pick(1, rowsOf(id)), {text(), text(), text(), text()}};
        }
        case 5: {
            const ListId id = list();
            return change::Truncate{id, pick(1, rowsOf(id)), {}};
        }
        case 6:
            return change::Clear{list(), {}};
        case 7: {
            std::array<std::uint64_t, 4> bulk{};
            for (auto& word : bulk)
                word = std::uniform_int_distribution<std::uint64_t>()(rng);
            return change::Mix{bulk, nullptr};
        }
        case 8:
            return change::MoveBack{};
        case 9:
            if (lists.toLearn.rowCount() < 2)
                continue;
            return change::Retire{pick(1, lists.toLearn.rowCount() - 1)};
        case 10:
            if (lists.learnt.rowCount() < 2)
                continue;
            // A learnt card, and a place in the to-learn list anywhere from row 1 to one past its
            // end.
            return change::ReturnCard{pick(1, lists.learnt.rowCount() - 1),
                                      pick(1, lists.toLearn.rowCount()),
                                      {text(), text(), text(), text()}};
        case 11: {
            // The cards in reverse order from a random row on: a change that travels as a copy.
            const int first = pick(1, lists.toLearn.rowCount());
            // With rowCount 7 and first 5, from is {6, 5}; when first equals rowCount, from is
            // empty.
            std::vector<int> from;
            for (int row = lists.toLearn.rowCount() - 1; row >= first; --row)
                from.push_back(row);
            return change::Permute{first, std::move(from), pick(0, 1) == 0};
        }
        default:
            // A fresh list of zero to four cards, each tagged "p", made as listOfCards makes them.
            return change::Append{listOfCards(pick(0, 4), "p"), 1, pick(0, 1) == 0};
        }
    }
}

} // namespace lexorin::core::journal_testing
