#include "list_editing.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <utility>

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
    // The draws come in batches, each batch's exchanges made in order after it, so that the
    // list can fetch the rows ahead; the order of draws and exchanges is that of one by one.
    constexpr std::int64_t kBatch = 1024;
    std::array<int, 2 * kBatch> draws;
    std::array<std::pair<int, int>, kBatch> batch;
    const std::int64_t swaps = std::int64_t{rows} * 6 + 1;
    for (std::int64_t done = 0; done < swaps;) {
        const std::int64_t size = std::min(kBatch, swaps - done);
        random.fill(rows - 1, std::span(draws.data(), static_cast<std::size_t>(2 * size)));
        for (std::int64_t i = 0; i < size; ++i) {
            const auto at = static_cast<std::size_t>(2 * i);
            batch[static_cast<std::size_t>(i)] = {1 + draws[at], 1 + draws[at + 1]};
        }
        list.swapCards(std::span(batch.data(), static_cast<std::size_t>(size)));
        done += size;
    }
}

int moveAllCards(CardList& from, CardList& to) {
    const int moved = to.appendCards(from);
    from.setRowCount(1);
    return moved;
}

} // namespace lexorin::core
