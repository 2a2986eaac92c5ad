/*
 * Shared helpers for the journal tests: they build two small card lists, compare lists, replay a
 * folder's journal onto given start lists, and draw random changes that fit the lists as they
 * stand. Lists bundles the to-learn list, the learnt list and the state file bytes. made applies a
 * change to a Lists and reports the same change to a JournalWriter, so the lists and the journal
 * stay in step. replayed then rebuilds a copy from the journal, and expectSameLists or sameLists
 * checks it against them.
 */
#pragma once
// The journal tests' lists: two small lists and the state files, made, changed, written and
// replayed as the window does.
#include "core/journal_format.h"
#include "core/journal_writer.h"
#include "core/list_change.h"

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
    Rows rows;
    for (int row = 0; row < list.rowCount(); ++row) {
        std::array<std::string, kColumnCount> cells;
        for (int c = 0; c < kColumnCount; ++c)
            cells[static_cast<std::size_t>(c)] = list.cell(c, row);
        rows.push_back(cells);
    }
    return rows;
}

// Row 0 gets the header cells and rows 1..cards get the cards. Card i gets number i, tag+"q"+i,
// tag+"a"+i, and a counter of i % 5 only when i is even, so with six cards card 4 has "4", card 6
// has "1" and the odd cards have an empty counter.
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
    // Zero coalesce time; the idle-writer test sets its own 100 ms instead.
    options.coalesce = std::chrono::milliseconds(0);
    return options;
}

// What a later start makes of the folder's journal, starting from `start`.
inline Lists replayed(const testing::TempDir& dir, Lists start, JournalFound* found = nullptr) {
    // `start` is taken by value, so the replay changes only this copy and the caller's lists stay
    // as they were.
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

inline bool sameLists(const Lists& a, const Lists& b) {
    return rowsOf(a.toLearn) == rowsOf(b.toLearn) && rowsOf(a.learnt) == rowsOf(b.learnt) &&
           a.states == b.states;
}

inline ListChange changeOf(ListChange::Kind kind, ListId list, int row = 0, int column = 0) {
    ListChange c;
    c.kind = kind;
    c.list = list;
    c.row = row;
    c.column = column;
    return c;
}

// Makes the change on the lists and reports it, as the window does.
inline void made(Lists& lists, JournalWriter& writer, const ListChange& change) {
    applyChange(lists.toLearn, lists.learnt, change);
    writer.change(change);
}

// A random change that fits the lists as they are.
inline ListChange randomChange(std::mt19937& rng, const Lists& lists,
                               std::vector<std::string>& texts) {
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(rng);
    };
    // The view points into the string just pushed onto `texts`, so `texts` must outlive the change
    // and must not reallocate while the change is still in use.
    const auto text = [&]() -> std::string_view {
        static const char* const kParts[] = {"", "a", "слово", "x y", "0", "12", "\xE2\x82\xAC"};
        std::string t;
        // From zero to three pieces, each one of seven, so empty texts come up often.
        for (int i = pick(0, 3); i > 0; --i)
            t += kParts[pick(0, 6)];
        texts.push_back(t);
        return texts.back();
    };
    for (;;) {
        ListChange c;
        // Draws any kind whose value lies from zero up to Retire's.
        c.kind = static_cast<ListChange::Kind>(pick(0, static_cast<int>(ListChange::Kind::Retire)));
        c.list = pick(0, 1) == 0 ? ListId::ToLearn : ListId::Learnt;
        const CardList& list = c.list == ListId::Learnt ? lists.learnt : lists.toLearn;
        const int rows = list.rowCount();
        switch (c.kind) {
        case ListChange::Kind::SetCell:
            c.row = pick(0, rows - 1);
            c.column = pick(0, 3);
            c.texts[0] = text();
            break;
        case ListChange::Kind::AddCard:
            // Cards are only ever added to the to-learn list, whatever list was drawn above.
            c.list = ListId::ToLearn;
            c.place = pick(0, 1) == 0 ? AddPlace::Top : AddPlace::End;
            c.texts[1] = text();
            c.texts[2] = text();
            break;
        case ListChange::Kind::DeleteRow:
        case ListChange::Kind::RemoveCard:
            // With no card below the header there is nothing to delete, so the loop draws again
            // from scratch.
            if (rows < 2)
                continue;
            c.row = pick(1, rows - 1);
            break;
        case ListChange::Kind::InsertRow:
        case ListChange::Kind::Truncate:
            // The row may equal the row count, which is one past the last row.
            c.row = pick(1, rows);
            for (auto& t : c.texts)
                t = text();
            break;
        case ListChange::Kind::Mix:
            c.list = ListId::ToLearn;
            for (auto& word : c.bulk)
                word = std::uniform_int_distribution<std::uint64_t>()(rng);
            break;
        case ListChange::Kind::Retire:
            c.list = ListId::ToLearn;
            // Retire always takes from the to-learn list, so that list's size is checked rather
            // than the drawn list's.
            if (lists.toLearn.rowCount() < 2)
                continue;
            c.row = pick(1, lists.toLearn.rowCount() - 1);
            break;
        // Any other kind goes out with only its kind and list set.
        default:
            break;
        }
        return c;
    }
}

} // namespace lexorin::core::journal_testing
