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

namespace {

// The exchanges of a shuffle of `rows` rows, batch by batch: R * 6 + 1 pairs of card rows, each
// row 1 + random.below(R - 1), in the order of one by one.
template <class Batch> void forEachMixBatch(int rows, RandomSource& random, Batch&& onBatch) {
    if (rows < 2)
        return;
    // The draws come in batches, each batch's exchanges made in order after it, so that the
    // list can fetch the rows ahead.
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
        onBatch(std::span<const std::pair<int, int>>(batch.data(), static_cast<std::size_t>(size)));
        done += size;
    }
}

} // namespace

void mixCards(CardList& list, RandomSource& random) {
    forEachMixBatch(list.rowCount(), random,
                    [&](std::span<const std::pair<int, int>> pairs) { list.swapCards(pairs); });
}

std::vector<int> mixOrder(int rows, RandomSource& random) {
    std::vector<int> order(static_cast<std::size_t>(rows < 1 ? 1 : rows));
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    forEachMixBatch(rows, random, [&](std::span<const std::pair<int, int>> pairs) {
        for (const auto& [a, b] : pairs)
            std::swap(order[static_cast<std::size_t>(a)], order[static_cast<std::size_t>(b)]);
    });
    return order;
}

int moveAllCards(CardList& from, CardList& to) {
    const int moved = to.appendCards(from);
    from.setRowCount(1);
    return moved;
}

} // namespace lexorin::core
