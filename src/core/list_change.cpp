/*
 * Applies each kind of card-list change to the to-learn and learnt lists, and reports which rows
 * of which list a change touches. The change is a variant, and `applyChange`, `effectsOf` and
 * `listOf` each visit it. `Apply` edits the lists and also writes results back into the change,
 * such as `madeRow` and the rows it took out in `taken`. `Effects` repeats `Apply`'s range checks,
 * so a change that `Apply` refuses reports no effect. The rows `Effects` names come from the row
 * counts of the lists as they stand before `applyChange` runs.
 */
#include "list_change.h"

#include "random_source.h"

#include <string>
#include <utility>

namespace lexorin::core {

namespace {

// Inclusive at both ends. When high is below low no row fits: a list holding only its header gives
// high 0 against low 1.
bool within(int row, int low, int high) {
    return row >= low && row <= high;
}

// Rows `first`.. of `list` moved out into a list of their own (behind a copy of the header).
CardList cutFrom(CardList& list, int first) {
    CardList cut = emptyLike(list);
    cut.appendRows(list, first, list.rowCount());
    // With 5 rows and `first` 3, the cut list holds the header and rows 3 and 4, and `list` keeps
    // rows 0 to 2.
    list.setRowCount(first);
    return cut;
}

void insertCells(CardList& list, int row, const RowCells& cells) {
    // The four cells go in the order Retire's `insertRow` call passes them: number, question,
    // answer, then the last cell.
    list.insertRow(row, cells[0], cells[1], cells[2], cells[3]);
}

// Each kind made on the lists; false when it does not fit them.
struct Apply {
    // References, so every operator changes the caller's lists in place.
    CardList& toLearn;
    CardList& learnt;

    CardList& of(ListId id) const { return listOf(toLearn, learnt, id); }

    // Unlike the other kinds, SetCell accepts row 0, so header cells can be set too.
    bool operator()(change::SetCell& c) const {
        CardList& list = of(c.list);
        if (!within(c.row, 0, list.rowCount() - 1))
            return false;
        list.setCell(c.column, c.row, c.text);
        return true;
    }
    bool operator()(change::AddCard& c) const {
        // AddCard always goes to the to-learn list. `madeRow` records where the card landed: 1 for
        // Top, otherwise the old row count.
        c.madeRow = addCard(toLearn, c.question, c.answer, c.place);
        return true;
    }
    bool operator()(change::DeleteRow& c) const {
        CardList& list = of(c.list);
        return within(c.row, 1, list.rowCount() - 1) && list.deleteRow(c.row);
    }
    bool operator()(change::InsertRow& c) const {
        CardList& list = of(c.list);
        // Row may equal `rowCount()`, which inserts just after the last card.
        if (!within(c.row, 1, list.rowCount()))
            return false;
        insertCells(list, c.row, c.cells);
        return true;
    }
    bool operator()(change::RemoveCard& c) const {
        CardList& list = of(c.list);
        if (!within(c.row, 1, list.rowCount() - 1))
            return false;
        list.rotateCardsUp(c.row);
        list.setRowCount(list.rowCount() - 1);
        return true;
    }
    bool operator()(change::Truncate& c) const {
        CardList& list = of(c.list);
        // `c.rows` is the count kept, at least 1 so the header stays. With 10 rows and 4 kept,
        // `taken` gets rows 4 to 9. With `rows` equal to the count, `taken` holds only the header.
        if (!within(c.rows, 1, list.rowCount()))
            return false;
        c.taken = cutFrom(list, c.rows);
        return true;
    }
    bool operator()(change::Clear& c) const {
        CardList& list = of(c.list);
        // Swapping moves the old rows into `taken` without copying them, and leaves the list with
        // just its own header.
        c.taken = emptyLike(list);
        std::swap(list, c.taken);
        return true;
    }
    bool operator()(change::Mix& c) const {
        // A draw source given with the change comes first. Otherwise the stored bulk state builds
        // the random source, and with neither the change is refused.
        if (c.draws != nullptr) {
            mixCards(toLearn, *c.draws);
            return true;
        }
        if (!c.bulk)
            return false;
        BulkRandom random(*c.bulk);
        mixCards(toLearn, random);
        return true;
    }
    bool operator()(change::Permute& c) const {
        // `from` needs one entry per row from `first` to the end. With 6 rows and `first` 2 it has
        // 4 entries, and with `first` equal to the row count it is empty. `back` undoes the
        // permutation instead of making it.
        if (c.first < 1 || c.first > toLearn.rowCount() ||
            c.from.size() != static_cast<std::size_t>(toLearn.rowCount() - c.first))
            return false;
        if (c.back)
            toLearn.unpermuteCards(c.first, c.from);
        else
            toLearn.permuteCards(c.first, c.from);
        return true;
    }
    bool operator()(change::MoveBack& c) const {
        // The learnt rows move out by swap and are appended to the to-learn list, while the learnt
        // list keeps its header.
        c.taken = emptyLike(learnt);
        std::swap(learnt, c.taken);
        toLearn.appendCards(c.taken);
        return true;
    }
    bool operator()(change::Retire& c) const {
        // A `learntRow` of 0 means the end of the learnt list; otherwise it may be 1 up to the row
        // count.
        if (!within(c.row, 1, toLearn.rowCount() - 1) ||
            (c.learntRow != 0 && !within(c.learntRow, 1, learnt.rowCount())))
            return false;
        // With 4 learnt rows and `learntRow` 0, the card goes to row 4 numbered "4". It is
        // inserted before `deleteRow` because its cells are read from the to-learn row.
        const int at = c.learntRow != 0 ? c.learntRow : learnt.rowCount();
        learnt.insertRow(at, std::to_string(at), toLearn.cell(Column::Question, c.row),
                         toLearn.cell(Column::Answer, c.row), {});
        toLearn.deleteRow(c.row);
        return true;
    }
    bool operator()(change::ReturnCard& c) const {
        // The returned cells come from `c.cells`, not from the learnt row that is deleted.
        if (!within(c.learntRow, 1, learnt.rowCount() - 1) || !within(c.row, 1, toLearn.rowCount()))
            return false;
        learnt.deleteRow(c.learntRow);
        insertCells(toLearn, c.row, c.cells);
        return true;
    }
    bool operator()(change::Append& c) const {
        // `first` equal to `c.rows.rowCount()` appends nothing but still succeeds.
        if (!within(c.first, 1, c.rows.rowCount()))
            return false;
        // The old row count is the index of the first appended row, and renumbering starts there.
        const int first = toLearn.rowCount();
        if (first == 1 && c.first == 1) {
            // Into a list without cards the rows move whole, header cells and current row kept:
            // a million cards loaded are not copied again.
            const int current = toLearn.currentRow();
            // The header cells are copied before the swap so the to-learn list keeps its own
            // header. Afterwards `c.rows` holds the old header-only list.
            for (int column = 0; column < kColumnCount; ++column)
                c.rows.setCell(column, 0, toLearn.cell(column, 0));
            std::swap(toLearn, c.rows);
            toLearn.setCurrentRow(current);
        } else {
            toLearn.appendRows(c.rows, c.first, c.rows.rowCount());
        }
        // Appending 3 cards to 5 rows renumbers rows 5 to 8.
        if (c.numbered)
            toLearn.renumberRows(first, toLearn.rowCount());
        return true;
    }
    bool operator()(change::Replace& c) const {
        // After the swap `c.rows` holds the list's previous rows.
        std::swap(of(c.list), c.rows);
        return true;
    }
};

// Each kind's effect on the lists it meets.
struct Effects {
    const CardList& toLearn;
    const CardList& learnt;
    using Kind = ListEffect::Kind;

    // Only the slot of the named list is set; the other stays default.
    static ListEffects on(ListId id, ListEffect effect) {
        ListEffects effects;
        (id == ListId::Learnt ? effects.learnt : effects.toLearn) = effect;
        return effects;
    }
    static ListEffects whole(ListId id) { return on(id, {Kind::Whole}); }

    ListEffects operator()(const change::SetCell& c) const {
        // Uses the same check as Apply, so a refused change yields empty effects.
        if (!within(c.row, 0, listOf(toLearn, learnt, c.list).rowCount() - 1))
            return {};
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
        if (!within(c.row, 1, listOf(toLearn, learnt, c.list).rowCount() - 1))
            return {};
        return on(c.list, {Kind::RowRemoved, c.row});
    }
    ListEffects operator()(const change::InsertRow& c) const {
        if (!within(c.row, 1, listOf(toLearn, learnt, c.list).rowCount()))
            return {};
        return on(c.list, {Kind::RowInserted, c.row});
    }
    ListEffects operator()(const change::RemoveCard& c) const { return whole(c.list); }
    ListEffects operator()(const change::Truncate& c) const { return whole(c.list); }
    ListEffects operator()(const change::Clear& c) const { return whole(c.list); }
    ListEffects operator()(const change::Mix&) const { return whole(ListId::ToLearn); }
    ListEffects operator()(const change::Permute&) const { return whole(ListId::ToLearn); }
    ListEffects operator()(const change::MoveBack&) const { return {{Kind::Whole}, {Kind::Whole}}; }
    ListEffects operator()(const change::Retire& c) const {
        if (!within(c.row, 1, toLearn.rowCount() - 1) ||
            (c.learntRow != 0 && !within(c.learntRow, 1, learnt.rowCount())))
            return {};
        // The learnt insertion row is taken from the learnt count before the change, matching
        // Apply's `at`.
        return {{Kind::RowRemoved, c.row},
                {Kind::RowInserted, c.learntRow != 0 ? c.learntRow : learnt.rowCount()}};
    }
    ListEffects operator()(const change::ReturnCard& c) const {
        if (!within(c.learntRow, 1, learnt.rowCount() - 1) || !within(c.row, 1, toLearn.rowCount()))
            return {};
        return {{Kind::RowInserted, c.row}, {Kind::RowRemoved, c.learntRow}};
    }
    ListEffects operator()(const change::Append&) const { return whole(ListId::ToLearn); }
    ListEffects operator()(const change::Replace& c) const { return whole(c.list); }
};

// Change types with a `list` member report it through `listOf`; all others report ToLearn.
template <class T>
concept OnOneList = requires(const T& c) {
    c.list;
};

} // namespace

// Copies only the header cells of row 0; no card rows are copied.
CardList emptyLike(const CardList& like) {
    CardList fresh;
    for (int c = 0; c < kColumnCount; ++c)
        fresh.setCell(c, 0, like.cell(c, 0));
    return fresh;
}

// The change is not const because Apply writes results such as `taken` and `madeRow` into it.
bool applyChange(CardList& toLearn, CardList& learnt, ListChange& change) {
    return std::visit(Apply{toLearn, learnt}, change);
}

ListEffects effectsOf(const ListChange& change, const CardList& toLearn, const CardList& learnt) {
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
