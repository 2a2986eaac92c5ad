#pragma once

#include "core/cards/card_list.h"
#include "core/cards/list_editing.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

namespace lexorin::core {

class RandomSource;

// The two card lists of the program.
enum class ListId : std::uint8_t { ToLearn = 0, Learnt = 1 };

// The four cells of a row, number, question, answer and counter, as views of texts kept by
// whoever builds the change.
using RowCells = std::array<std::string_view, kColumnCount>;

// The changes of the card lists, one kind each. Every change of a list (a command, its undo or
// redo, the drill's own, a journal's replay) is one of these made by applyChange, so that the
// lists follow one set of rules and whoever watches them (the grids, the counts, the undo history,
// the journal) sees every change the same way. Texts are views, valid while the change is made.
// The kinds that take rows away in bulk hand them over in the change itself (`taken`), so that a
// step of the undo history can keep them without a copy.
namespace change {

// A cell given a new text (the header row too).
struct SetCell {
    ListId list = ListId::ToLearn;
    Column column = Column::Number;
    int row = 0;
    std::string_view text;
};

// A typed card: a new last row is numbered with its index; the card goes there or, at the top,
// to row 1 with the cards below it moved down one row (their numbers and counters stay).
struct AddCard {
    AddPlace place = AddPlace::End;
    std::string_view question;
    std::string_view answer;
    int madeRow = 0; // set by applyChange: where the card went
};

// A row removed; the rows below it move up with all their cells. Never the header.
struct DeleteRow {
    ListId list = ListId::ToLearn;
    int row = 0;
};

// A row put in before row `row` (or after the last row), with all four cells.
struct InsertRow {
    ListId list = ListId::ToLearn;
    int row = 0;
    RowCells cells{};
};

// The undo of a typed card at the top: the questions and answers of the rows below `row` move
// up one row and the last row goes; numbers and counters stay with their rows.
struct RemoveCard {
    ListId list = ListId::ToLearn;
    int row = 0;
};

// The list cut to `rows` rows; the rows cut off are handed over in `taken` (its rows 1..).
struct Truncate {
    ListId list = ListId::ToLearn;
    int rows = 1;
    CardList taken;
};

// Only the header row is left; the list as it was is handed over in `taken`.
struct Clear {
    ListId list = ListId::ToLearn;
    CardList taken;
};

// The to-learn list shuffled with the draws of `draws`, or, without it (a replay), of a
// BulkRandom of state `bulk`. `bulk` is the state the draws started from when the source has
// one, which makes the shuffle again anywhere.
struct Mix {
    std::optional<std::array<std::uint64_t, 4>> bulk;
    RandomSource* draws = nullptr;
};

// The cards of to-learn rows first.. put where `from` leads: row first+i takes the card that
// row from[i] held, or, with `back`, takes back what that did (a shuffle undone).
struct Permute {
    int first = 1;
    std::vector<int> from;
    bool back = false;
};

// Every learnt card to the end of the to-learn list, numbered there, without counters; the
// learnt list as it was is handed over in `taken`.
struct MoveBack {
    CardList taken;
};

// The card of to-learn row `row` to the end of the learnt list or, when `learntRow` is set, in
// before that learnt row (a retirement made again where it was), numbered with its new index,
// without a counter.
struct Retire {
    int row = 0;
    int learntRow = 0;
};

// A retirement taken back: learnt row `learntRow` goes, and the to-learn row it came from is put
// in again before row `row` with the cells it had.
struct ReturnCard {
    int learntRow = 0;
    int row = 0;
    RowCells cells{};
};

// The rows of `rows` from `first` on appended to the to-learn list with all four cells or, when
// `numbered`, each numbered with its new index and without a counter (as cards read from a
// file are).
struct Append {
    CardList rows;
    int first = 1;
    bool numbered = false;
};

// A list's rows replaced wholesale by `rows`, which takes the rows it had: making the same change
// again puts them back.
struct Replace {
    ListId list = ListId::ToLearn;
    CardList rows;
};

} // namespace change

using ListChange =
    std::variant<change::SetCell, change::AddCard, change::DeleteRow, change::InsertRow,
                 change::RemoveCard, change::Truncate, change::Clear, change::Mix, change::Permute,
                 change::MoveBack, change::Retire, change::ReturnCard, change::Append,
                 change::Replace>;

// Makes the change on the lists. Returns false, and changes nothing, when the change cannot be
// made on the lists as they are (a row outside its list, the header row removed).
bool applyChange(CardList& toLearn, CardList& learnt, ListChange& change);

// How a change meets one list, for whoever shows it: nothing, one cell, one row removed or put
// in, or anything at all.
struct ListEffect {
    enum class Kind : std::uint8_t { None, Cell, RowRemoved, RowInserted, Whole };
    Kind kind = Kind::None;
    int row = 0;
    int column = 0;
};
struct ListEffects {
    ListEffect toLearn;
    ListEffect learnt;
};
// The effect the change will have on each list when it is made on these lists now; none for a
// change that does not fit them.
ListEffects effectsOf(const ListChange& change, const CardList& toLearn, const CardList& learnt);

// The list a change is made on (the kinds that change both, or always the to-learn list, say
// ToLearn).
ListId listOf(const ListChange& change);

// The list of the two by its id.
inline CardList& listOf(CardList& toLearn, CardList& learnt, ListId id) {
    return id == ListId::Learnt ? learnt : toLearn;
}
inline const CardList& listOf(const CardList& toLearn, const CardList& learnt, ListId id) {
    return id == ListId::Learnt ? learnt : toLearn;
}

// A list without cards with the header texts of `like`.
CardList emptyLike(const CardList& like);

} // namespace lexorin::core
