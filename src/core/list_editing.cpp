#include "list_editing.h"

#include <cstdint>
#include <string>

namespace lexorin::core {

int addCard(CardList& list, std::string_view question, std::string_view answer, AddPlace place) {
    const int row = list.rowCount();
    list.setRowCount(row + 1);
    list.setCell(Column::Number, row, std::to_string(row));
    const int target = place == AddPlace::Top ? 1 : row;
    // The new last row is empty, so rotating brings empty texts round to row 1.
    if (target == 1)
        list.rotateCardsDown(1);
    list.setCell(Column::Question, target, question);
    list.setCell(Column::Answer, target, answer);
    return target;
}

void mixCards(CardList& list, RandomSource& random) {
    const int rows = list.rowCount();
    if (rows < 2)
        return;
    const std::int64_t swaps = std::int64_t{rows} * 6 + 1;
    for (std::int64_t swap = 0; swap < swaps; ++swap) {
        const int a = 1 + random.below(rows - 1);
        const int b = 1 + random.below(rows - 1);
        list.swapCards(a, b);
    }
}

int moveAllCards(CardList& from, CardList& to) {
    const int moved = to.appendCards(from);
    from.setRowCount(1);
    return moved;
}

} // namespace lexorin::core
