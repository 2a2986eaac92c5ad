/*
 * Checks, makes and describes the list changes declared in list_change.h over the to-learn and
 * learnt lists. Three visitors share one variant dispatch: Fits decides whether a change's rows
 * lie within the lists as they are now, Apply performs it, and Effects reports which cell or rows
 * of each list it touches. applyChange and effectsOf both run Fits first, so Apply and Effects
 * only see changes that fit. Effects reads row counts that applying a change alters, so effectsOf
 * is meant to be asked before applyChange.
 */
#include "core/cards/list_change.h"

#include "core/cards/random_source.h"

#include <string>
#include <utility>

namespace lexorin::core {

namespace {

// Inclusive at both ends: within(1, 1, 3) and within(3, 1, 3) are both true.
bool within(int row, int low, int high) {
    return row >= low && row <= high;
}

// Rows `first`.. of `list` moved out into a list of their own (behind a copy of the header).
CardList cutFrom(CardList& list, int first) {
    // The header of `cut` comes from emptyLike, so rows `first`.. land at its rows 1..; with 5
    // rows and first 3, `cut` gets rows 3 and 4 and `list` keeps rows 0..2.
    CardList cut = emptyLike(list);
    cut.appendRows(list, first, list.rowCount());
    list.setRowCount(first);
    return cut;
}

void insertCells(CardList& list, int row, const RowCells& cells) {
    // RowCells holds the cells in column order: number, question, answer, counter.
    list.insertRow(row, cells[0], cells[1], cells[2], cells[3]);
}

// Whether each kind can be made on the lists as they are: its rows lie in its lists.
struct Fits {
    const CardList& toLearn;
    const CardList& learnt;

    int rows(ListId id) const { return listOf(toLearn, learnt, id).rowCount(); }

    // Row 0 is allowed here, so header texts can be set; the removals below start at 1, so the
    // header never goes.
    bool operator()(const change::SetCell& c) const { return within(c.row, 0, rows(c.list) - 1); }
    bool operator()(const change::AddCard&) const { return true; }
    bool operator()(const change::DeleteRow& c) const { return within(c.row, 1, rows(c.list) - 1); }
    // A row equal to the row count is allowed and puts the row in after the last one.
    bool operator()(const change::InsertRow& c) const { return within(c.row, 1, rows(c.list)); }
    bool operator()(const change::RemoveCard& c) const {
        return within(c.row, 1, rows(c.list) - 1);
    }
    // One keeps only the header; the row count itself cuts nothing.
    bool operator()(const change::Truncate& c) const { return within(c.rows, 1, rows(c.list)); }
    bool operator()(const change::Clear&) const { return true; }
    // A Mix needs either a live source or a recorded bulk state; with neither, Apply would have
    // nothing to draw from.
    bool operator()(const change::Mix& c) const { return c.draws != nullptr || c.bulk; }
    bool operator()(const change::Permute& c) const {
        // `from` needs one entry per card row from `first` to the end: with 10 rows and first 4,
        // six entries.
        return c.first >= 1 && c.first <= toLearn.rowCount() &&
               c.from.size() == static_cast<std::size_t>(toLearn.rowCount() - c.first);
    }
    bool operator()(const change::MoveBack&) const { return true; }
    bool operator()(const change::Retire& c) const {
        // learntRow 0 stands for the end of the learnt list; otherwise it may equal the learnt row
        // count, which also means after the last row.
        return within(c.row, 1, toLearn.rowCount() - 1) &&
               (c.learntRow == 0 || within(c.learntRow, 1, learnt.rowCount()));
    }
    bool operator()(const change::ReturnCard& c) const {
        // learntRow must be a card row of the learnt list; row may equal the to-learn row count,
        // putting the card back at the end.
        return within(c.learntRow, 1, learnt.rowCount() - 1) &&
               within(c.row, 1, toLearn.rowCount());
    }
    bool operator()(const change::Append& c) const { return within(c.first, 1, c.rows.rowCount()); }
    bool operator()(const change::Replace&) const { return true; }
};

// Each kind made on the lists, which it fits.
struct Apply {
    CardList& toLearn;
    CardList& learnt;

    CardList& of(ListId id) const { return listOf(toLearn, learnt, id); }

    void operator()(change::SetCell& c) const { of(c.list).setCell(c.column, c.row, c.text); }
    void operator()(change::AddCard& c) const {
        // The row is written back into the change, so the caller learns where the card went.
        c.madeRow = addCard(toLearn, c.question, c.answer, c.place);
    }
    void operator()(change::DeleteRow& c) const { of(c.list).deleteRow(c.row); }
    void operator()(change::InsertRow& c) const { insertCells(of(c.list), c.row, c.cells); }
    void operator()(change::RemoveCard& c) const {
        CardList& list = of(c.list);
        // The rotation moves the questions and answers below `row` up one row; dropping the last
        // row then takes away the row a typed card at the top had added.
        list.rotateCardsUp(c.row);
        list.setRowCount(list.rowCount() - 1);
    }
    void operator()(change::Truncate& c) const { c.taken = cutFrom(of(c.list), c.rows); }
    void operator()(change::Clear& c) const {
        CardList& list = of(c.list);
        // The swap hands the whole list to `taken` without a copy and leaves `list` with the
        // header only.
        c.taken = emptyLike(list);
        std::swap(list, c.taken);
    }
    void operator()(change::Mix& c) const {
        // Live draws are used when present; the bulk state only without them, as in a replay.
        if (c.draws != nullptr) {
            mixCards(toLearn, *c.draws);
            return;
        }
        BulkRandom random(*c.bulk);
        mixCards(toLearn, random);
    }
    void operator()(change::Permute& c) const {
        if (c.back)
            toLearn.unpermuteCards(c.first, c.from);
        else
            toLearn.permuteCards(c.first, c.from);
    }
    void operator()(change::MoveBack& c) const {
        c.taken = emptyLike(learnt);
        std::swap(learnt, c.taken);
        toLearn.appendCards(c.taken);
    }
    void operator()(change::Retire& c) const {
        // With a learnt list of 4 rows (header and 3 cards) and learntRow 0, the card goes in at
        // row 4, numbered "4".
        const int at = c.learntRow != 0 ? c.learntRow : learnt.rowCount();
        learnt.insertRow(at, std::to_string(at), toLearn.cell(Column::Question, c.row),
                         toLearn.cell(Column::Answer, c.row), {});
        // Deleted only after the insert above has read its question and answer.
        toLearn.deleteRow(c.row);
    }
    void operator()(change::ReturnCard& c) const {
        learnt.deleteRow(c.learntRow);
        insertCells(toLearn, c.row, c.cells);
    }
    void operator()(change::Append& c) const {
        const int first = toLearn.rowCount();
        // Taken only when the to-learn list has just its header and `rows` is taken whole from its
        // first card.
        if (first == 1 && c.first == 1) {
            // Into a list without cards the rows move whole, header cells and current row kept:
            // a million cards loaded are not copied again.
            const int current = toLearn.currentRow();
            for (int column = 0; column < kColumnCount; ++column)
                c.rows.setCell(column, 0, toLearn.cell(column, 0));
            // After the swap `c.rows` holds the old, empty to-learn list.
            std::swap(toLearn, c.rows);
            toLearn.setCurrentRow(current);
        } else {
            toLearn.appendRows(c.rows, c.first, c.rows.rowCount());
        }
        // Numbering starts at `first`, the row count before the append, so earlier cards keep
        // their numbers.
        if (c.numbered)
            toLearn.renumberRows(first, toLearn.rowCount());
    }
    // The list's old rows end up in `c.rows`, so applying the same change again restores them.
    void operator()(change::Replace& c) const { std::swap(of(c.list), c.rows); }
};

// Each kind's effect on the lists it meets.
struct Effects {
    const CardList& toLearn;
    const CardList& learnt;
    using Kind = ListEffect::Kind;

    // The list not named keeps the None effect.
    static ListEffects on(ListId id, ListEffect effect) {
        ListEffects effects;
        (id == ListId::Learnt ? effects.learnt : effects.toLearn) = effect;
        return effects;
    }
    static ListEffects whole(ListId id) { return on(id, {Kind::Whole}); }

    ListEffects operator()(const change::SetCell& c) const {
        return on(c.list, {Kind::Cell, c.row, static_cast<int>(c.column)});
    }
    ListEffects operator()(const change::AddCard& c) const {
        // A card at the end, or at the top of a list without cards, is one row more; at the top
        // of a list with cards, every card moves.
        if (c.place == AddPlace::End || toLearn.rowCount() == 1)
            return on(ListId::ToLearn, {Kind::RowInserted, toLearn.rowCount()});
        return whole(ListId::ToLearn);
    }
    ListEffects operator()(const change::DeleteRow& c) const {
        return on(c.list, {Kind::RowRemoved, c.row});
    }
    ListEffects operator()(const change::InsertRow& c) const {
        return on(c.list, {Kind::RowInserted, c.row});
    }
    ListEffects operator()(const change::RemoveCard& c) const { return whole(c.list); }
    ListEffects operator()(const change::Truncate& c) const { return whole(c.list); }
    ListEffects operator()(const change::Clear& c) const { return whole(c.list); }
    ListEffects operator()(const change::Mix&) const { return whole(ListId::ToLearn); }
    ListEffects operator()(const change::Permute&) const { return whole(ListId::ToLearn); }
    ListEffects operator()(const change::MoveBack&) const { return {{Kind::Whole}, {Kind::Whole}}; }
    ListEffects operator()(const change::Retire& c) const {
        // The learnt row is worked out as Apply's Retire does, so effect and change agree.
        return {{Kind::RowRemoved, c.row},
                {Kind::RowInserted, c.learntRow != 0 ? c.learntRow : learnt.rowCount()}};
    }
    ListEffects operator()(const change::ReturnCard& c) const {
        return {{Kind::RowInserted, c.row}, {Kind::RowRemoved, c.learntRow}};
    }
    ListEffects operator()(const change::Append&) const { return whole(ListId::ToLearn); }
    ListEffects operator()(const change::Replace& c) const { return whole(c.list); }
};

template <class T>
concept OnOneList = requires(const T& c) {
    // Only kinds with a `list` member satisfy this; the others are answered with ToLearn in
    // listOf.
    c.list;
};

} // namespace

CardList emptyLike(const CardList& like) {
    CardList fresh;
    // Only row 0's cells are copied, so the result carries the header texts and no cards.
    for (int c = 0; c < kColumnCount; ++c)
        fresh.setCell(c, 0, like.cell(c, 0));
    return fresh;
}

bool applyChange(CardList& toLearn, CardList& learnt, ListChange& change) {
    // Fits runs first, so a change that does not fit leaves both lists untouched.
    if (!std::visit(Fits{toLearn, learnt}, change))
        return false;
    std::visit(Apply{toLearn, learnt}, change);
    return true;
}

ListEffects effectsOf(const ListChange& change, const CardList& toLearn, const CardList& learnt) {
    if (!std::visit(Fits{toLearn, learnt}, change))
        return {};
    return std::visit(Effects{toLearn, learnt}, change);
}

ListId listOf(const ListChange& change) {
    return std::visit(
        [](const auto& c) {
            if constexpr (OnOneList<std::decay_t<decltype(c)>>)
                return c.list;
            else
                return ListId::ToLearn;
        },
        change);
}

} // namespace lexorin::core
