#include "core/cards/list_editing.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <thread>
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

// A shuffle of R rows makes R * 6 + 1 exchanges of card rows, each row 1 + random.below(R - 1).
// The draws come in batches, each batch's exchanges made in order after it, so that the rows can
// be fetched ahead.
constexpr std::int64_t kMixBatch = 1024;
using MixPairs = std::array<std::pair<int, int>, kMixBatch>;

std::int64_t mixSwaps(int rows) {
    return std::int64_t{rows} * 6 + 1;
}

// The exchanges of one batch from its draws, two to an exchange.
std::span<const std::pair<int, int>> pairUp(std::span<const int> draws, MixPairs& pairs) {
    const std::size_t size = draws.size() / 2;
    for (std::size_t i = 0; i < size; ++i)
        pairs[i] = {1 + draws[2 * i], 1 + draws[2 * i + 1]};
    return std::span<const std::pair<int, int>>(pairs.data(), size);
}

// The exchanges of a shuffle of `rows` rows, batch by batch, in the order of one by one.
template <class Batch> void forEachMixBatch(int rows, RandomSource& random, Batch&& onBatch) {
    if (rows < 2)
        return;
    std::array<int, 2 * kMixBatch> draws;
    MixPairs pairs;
    const std::int64_t swaps = mixSwaps(rows);
    for (std::int64_t done = 0; done < swaps;) {
        const std::int64_t size = std::min(kMixBatch, swaps - done);
        const auto batch = std::span(draws.data(), static_cast<std::size_t>(2 * size));
        random.fill(rows - 1, batch);
        onBatch(pairUp(batch, pairs));
        done += size;
    }
}

} // namespace

void mixCards(CardList& list, RandomSource& random) {
    forEachMixBatch(list.rowCount(), random,
                    [&](std::span<const std::pair<int, int>> pairs) { list.swapCards(pairs); });
}

namespace {

// The exchanges of a batch made on the rows' numbers, their places fetched ahead, far enough for
// the memory to answer while the exchanges before them are made.
void exchange(std::vector<int>& order, std::span<const std::pair<int, int>> pairs) {
    constexpr std::size_t kAhead = 32;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
#if defined(__GNUC__)
        if (i + kAhead < pairs.size()) {
            __builtin_prefetch(&order[static_cast<std::size_t>(pairs[i + kAhead].first)], 1);
            __builtin_prefetch(&order[static_cast<std::size_t>(pairs[i + kAhead].second)], 1);
        }
#endif
        std::swap(order[static_cast<std::size_t>(pairs[i].first)],
                  order[static_cast<std::size_t>(pairs[i].second)]);
    }
}

// Below this many rows the draws and the exchanges are made one after the other.
constexpr int kDrawAheadRows = 1 << 16;

// A large shuffle's draws made on a thread of their own, batch by batch as the shuffle draws
// them, while this thread makes the exchanges of the batches drawn: the two take about as long.
void exchangeDrawnAhead(std::vector<int>& order, int rows, RandomSource& random) {
    constexpr std::int64_t kSlots = 64; // batches drawn and not yet exchanged, at most
    const std::int64_t swaps = mixSwaps(rows);
    const std::int64_t batches = (swaps + kMixBatch - 1) / kMixBatch;
    std::vector<int> ring(static_cast<std::size_t>(kSlots * 2 * kMixBatch));
    std::atomic<std::int64_t> drawn{0};
    std::atomic<std::int64_t> exchanged{0};
    std::atomic<bool> failed{false};
    std::exception_ptr failure;
    // Batch b's draws, in its slot of the ring.
    const auto slotOf = [&](std::int64_t b) {
        return std::span(ring).subspan(
            static_cast<std::size_t>((b % kSlots) * 2 * kMixBatch),
            static_cast<std::size_t>(2 * std::min(kMixBatch, swaps - b * kMixBatch)));
    };
    std::thread drawer([&] {
        try {
            for (std::int64_t b = 0; b < batches; ++b) {
                for (std::int64_t done = exchanged.load(); b - done >= kSlots;
                     done = exchanged.load())
                    exchanged.wait(done);
                random.fill(rows - 1, slotOf(b));
                drawn.store(b + 1);
                drawn.notify_one();
            }
        } catch (...) {
            failure = std::current_exception();
            failed.store(true);
            drawn.store(batches);
            drawn.notify_one();
        }
    });
    MixPairs pairs;
    for (std::int64_t b = 0; b < batches; ++b) {
        for (std::int64_t ready = drawn.load(); ready <= b; ready = drawn.load())
            drawn.wait(ready);
        if (failed.load())
            break;
        exchange(order, pairUp(slotOf(b), pairs));
        exchanged.store(b + 1);
        exchanged.notify_one();
    }
    drawer.join();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

std::vector<int> mixOrder(int rows, RandomSource& random) {
    std::vector<int> order(static_cast<std::size_t>(rows < 1 ? 1 : rows));
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    if (rows >= kDrawAheadRows)
        exchangeDrawnAhead(order, rows, random);
    else
        forEachMixBatch(rows, random, [&](std::span<const std::pair<int, int>> pairs) {
            exchange(order, pairs);
        });
    return order;
}

int moveAllCards(CardList& from, CardList& to) {
    const int moved = to.appendCards(from);
    from.setRowCount(1);
    return moved;
}

} // namespace lexorin::core
