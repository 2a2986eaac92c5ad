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
#include <string>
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

} // namespace lexorin::core::journal_testing
