#pragma once

#include "card_list.h"
#include "list_editing.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace lexorin::core {

// The two card lists of the program.
enum class ListId : std::uint8_t { ToLearn = 0, Learnt = 1 };

// One change of the card lists, as the window makes it: what it is and its arguments, enough
// to make it again on the lists as they were before it. Every change of a list (a command, its
// undo or redo, the drill's own) is one of these, so that the window reports every change the
// same way and a record of them replays to the same lists.
struct ListChange {
    enum class Kind : std::uint8_t {
        SetCell,    // list, column, row, texts[0]
        AddCard,    // to-learn; place; question texts[1], answer texts[2] (addCard)
        DeleteRow,  // list, row
        InsertRow,  // list, row; number, question, answer, counter in texts[0..3]
        RemoveCard, // list, row: the cards below move up one row and the last row goes
        Truncate,   // list; row = the row count left
        Clear,      // list: only the header row is left
        Mix,        // to-learn; shuffled with a BulkRandom of state `bulk` (mixCards)
        MoveBack,   // every learnt card to the end of the to-learn list (moveAllCards)
        Retire,     // the card of to-learn row `row` to the end of the learnt list
        Replace,    // list: its rows replaced wholesale (by a load, an undo or a redo); the
                    // new rows are those of the list itself, read from it when needed
    };
    Kind kind = Kind::SetCell;
    ListId list = ListId::ToLearn;
    int row = 0;
    int column = 0;
    AddPlace place = AddPlace::End;
    std::array<std::uint64_t, 4> bulk{};
    std::array<std::string_view, 4> texts{};
};

// Makes the change on the lists exactly as the window's commands do. Replace changes nothing
// here: its rows come with it from elsewhere. A row outside its list makes no change.
void applyChange(CardList& toLearn, CardList& learnt, const ListChange& change);

// The list a change is made on (Retire and MoveBack change both).
inline CardList& listOf(CardList& toLearn, CardList& learnt, ListId id) {
    return id == ListId::Learnt ? learnt : toLearn;
}

// Retire's work: the card of to-learn row `row` (not the header) goes to the end of the learnt
// list, numbered with its new row index, without a counter, and leaves the to-learn list.
// Returns false (and changes nothing) when the row holds no card.
bool retireCard(CardList& toLearn, CardList& learnt, int row);

} // namespace lexorin::core
