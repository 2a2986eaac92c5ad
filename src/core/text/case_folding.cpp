/*
 * Folds code points below kTableEnd through a table filled at compile time from kFoldRuns, and all
 * others by a binary search of the same runs, so both paths apply identical rules. caseVariants
 * inverts the runs to list what folds to a given code point.
 */
#include "core/text/case_folding.h"

#include "core/text/case_folding_table.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace lexorin::core::case_folding {

namespace {

constexpr char32_t runFold(const FoldRun& run, char32_t c) {
    const char32_t offset = c - run.first;
    // A run covers only every stride-th code point from first, count of them; any other code point
    // in its span folds to itself.
    if (offset % run.stride != 0 || offset / run.stride >= run.count)
        return c;
    return static_cast<char32_t>(static_cast<std::int64_t>(c) + run.delta);
}

constexpr std::array<char32_t, kTableEnd> directTable() {
    std::array<char32_t, kTableEnd> table{};
    // Starting from identity leaves code points in no run folding to themselves.
    for (char32_t c = 0; c < kTableEnd; ++c)
        table[c] = c;
    for (const FoldRun& run : kFoldRuns) {
        for (char32_t i = 0; i < run.count; ++i) {
            const char32_t c = run.first + i * run.stride;
            if (c < kTableEnd)
                table[c] = runFold(run, c);
        }
    }
    return table;
}

} // namespace

constinit const std::array<char32_t, kTableEnd> kTable = directTable();

char32_t foldByRuns(char32_t c) noexcept {
    // Finds the last run whose first is at or below c; this needs kFoldRuns sorted by first.
    const auto* after =
        std::upper_bound(std::begin(kFoldRuns), std::end(kFoldRuns), c,
                         [](char32_t x, const FoldRun& run) { return x < run.first; });
    if (after == std::begin(kFoldRuns))
        return c;
    return runFold(*std::prev(after), c);
}

} // namespace lexorin::core::case_folding

namespace lexorin::core {

using case_folding::FoldRun;
using case_folding::kFoldRuns;
using case_folding::runFold;

std::vector<char32_t> caseVariants(char32_t folded) {
    if (foldCase(folded) != folded)
        return {};
    std::vector<char32_t> variants{folded};
    for (const FoldRun& run : kFoldRuns) {
        // Each run can map at most one code point to folded: the one delta below it, kept only
        // when it is a member of that run.
        const auto source = static_cast<std::int64_t>(folded) - run.delta;
        if (source >= run.first && source <= 0x10FFFF &&
            runFold(run, static_cast<char32_t>(source)) == folded && source != folded)
            variants.push_back(static_cast<char32_t>(source));
    }
    std::sort(variants.begin(), variants.end());
    return variants;
}

} // namespace lexorin::core
