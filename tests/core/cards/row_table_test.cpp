#include "core/cards/row_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace lexorin::core {
namespace {

// Chunks of eight rows, so that a few dozen rows cross many chunk boundaries.
using SmallTable = RowTable<std::uint64_t, 64>;
static_assert(SmallTable::kChunkRows == 8);

// A table and the plain vector it must equal.
struct Tracked {
    SmallTable table;
    std::vector<std::uint64_t> reference;
};

std::string differenceOf(const Tracked& t) {
    if (t.table.size() != t.reference.size())
        return "size " + std::to_string(t.table.size()) + ", expected " +
               std::to_string(t.reference.size());
    for (std::size_t row = 0; row < t.reference.size(); ++row) {
        if (t.table[row] != t.reference[row])
            return "row " + std::to_string(row) + " holds " + std::to_string(t.table[row]) +
                   ", expected " + std::to_string(t.reference[row]);
    }
    return {};
}

// Random operations on a few tables that are copies of each other (as the crash journal's copy
// of a list is of the window's): whatever is done to one, each holds exactly the rows its own
// reference holds, so that no change reaches a copy through a chunk they share.
class RowTableProperty : public ::testing::TestWithParam<unsigned> {};

TEST_P(RowTableProperty, randomOperationsOnCopies_eachTableHoldsItsOwnRows) {
    std::mt19937 random(GetParam());
    const auto below = [&](std::size_t n) {
        return n == 0 ? 0 : static_cast<std::size_t>(random() % n);
    };
    std::vector<Tracked> tables(1);
    std::uint64_t nextValue = 1;
    std::ostringstream log;
    for (int step = 0; step < 400; ++step) {
        Tracked& t = tables[below(tables.size())];
        const std::size_t size = t.reference.size();
        switch (below(12)) {
        case 0:
        case 1: {
            const std::size_t count = 1 + below(20);
            for (std::size_t i = 0; i < count; ++i) {
                t.table.push_back(nextValue);
                t.reference.push_back(nextValue++);
            }
            log << "push " << count << "\n";
            break;
        }
        case 2: {
            const std::size_t rows = below(size + 12);
            t.table.resize(rows);
            t.reference.resize(rows, 0);
            log << "resize " << rows << "\n";
            break;
        }
        case 3:
        case 4: {
            if (size == 0)
                break;
            const std::size_t row = below(size);
            t.table.erase(row);
            t.reference.erase(t.reference.begin() + static_cast<std::ptrdiff_t>(row));
            log << "erase " << row << "\n";
            break;
        }
        case 5: {
            const std::size_t row = below(size + 1);
            t.table.push_back(nextValue);
            t.table.moveLastTo(row);
            t.reference.insert(t.reference.begin() + static_cast<std::ptrdiff_t>(row), nextValue++);
            log << "insert at " << row << "\n";
            break;
        }
        case 6: {
            if (size == 0)
                break;
            const std::size_t row = below(size);
            t.table.at(row) = nextValue;
            t.reference[row] = nextValue++;
            log << "set " << row << "\n";
            break;
        }
        case 7: {
            const std::size_t first = below(size + 1);
            const std::size_t last = first + below(size - first + 1);
            const bool backwards = below(2) == 0;
            // The order is seen in the values: each row gets the count of rows visited before.
            std::uint64_t visited = nextValue;
            const auto visit = [&](std::span<std::uint64_t> rows) {
                if (backwards) {
                    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
                        *row = visited++;
                } else {
                    for (std::uint64_t& row : rows)
                        row = visited++;
                }
            };
            if (backwards) {
                t.table.forEachSpanBackwards(first, last, visit);
                for (std::size_t row = last; row > first; --row)
                    t.reference[row - 1] = nextValue++;
            } else {
                t.table.forEachSpan(first, last, visit);
                for (std::size_t row = first; row < last; ++row)
                    t.reference[row] = nextValue++;
            }
            log << (backwards ? "spans backwards " : "spans ") << first << ".." << last << "\n";
            break;
        }
        case 8: {
            const std::size_t rows = below(30);
            t.table.reserve(rows);
            log << "reserve " << rows << "\n";
            break;
        }
        case 9:
            t.table.shrinkToFit();
            log << "shrink\n";
            break;
        case 10: {
            // A twin kept in step: the same change made to both copies them apart, and sharing
            // the rows they hold alike must leave each with its own rows.
            if (tables.size() >= 4 || size == 0)
                break;
            Tracked twin = t;
            const std::size_t row = below(size);
            t.table.at(row) = nextValue;
            t.reference[row] = nextValue;
            twin.table.at(row) = below(2) == 0 ? nextValue : nextValue + 1;
            twin.reference[row] = twin.table[row];
            ++nextValue;
            twin.table.shareEqualChunks(t.table);
            tables.push_back(std::move(twin));
            log << "twin, set " << row << ", shared\n";
            break;
        }
        default:
            if (tables.size() < 4) {
                tables.push_back(t);
                log << "copy\n";
            } else {
                tables[below(tables.size())] = t;
                log << "assign a copy\n";
            }
            break;
        }
        for (std::size_t i = 0; i < tables.size(); ++i) {
            const std::string difference = differenceOf(tables[i]);
            ASSERT_TRUE(difference.empty()) << "table " << i << ": " << difference << "\nafter:\n"
                                            << log.str();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RowTableProperty, ::testing::Range(1u, 121u));

// The copy handed to another thread is changed there while the original is changed here: each
// ends with its own rows.
TEST(RowTableThreads, copiesChangedOnTwoThreads_eachKeepsItsOwnRows) {
    RowTable<std::uint64_t> original;
    constexpr std::size_t kRows = 5 * RowTable<std::uint64_t>::kChunkRows + 123;
    for (std::size_t row = 0; row < kRows; ++row)
        original.push_back(row);
    RowTable<std::uint64_t> copy = original;
    std::thread other([&copy] {
        copy.forEachSpan(0, copy.size(), [](std::span<std::uint64_t> rows) {
            for (std::uint64_t& row : rows)
                row += 1'000'000'000;
        });
        copy.erase(1);
    });
    for (std::size_t row = 0; row < kRows; row += 7)
        original.at(row) = 7;
    original.erase(kRows - 2);
    other.join();

    ASSERT_EQ(original.size(), kRows - 1);
    ASSERT_EQ(copy.size(), kRows - 1);
    for (std::size_t row = 0; row + 1 < kRows; ++row) {
        const std::size_t was = row < kRows - 2 ? row : row + 1;
        ASSERT_EQ(original[row], was % 7 == 0 ? 7u : was) << "row " << row;
        const std::size_t theirs = row < 1 ? row : row + 1;
        ASSERT_EQ(copy[row], theirs + 1'000'000'000) << "row " << row;
    }
}

} // namespace
} // namespace lexorin::core
