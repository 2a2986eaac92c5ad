#pragma once

#include <array>
#include <vector>

namespace lexorin::core {

namespace case_folding {
// The code points below this (those of one or two bytes in UTF-8: Latin, Greek, Cyrillic and
// more) fold through a table, the others through a search of the runs of case_folding_table.h.
inline constexpr char32_t kTableEnd = 0x800;
extern const std::array<char32_t, kTableEnd> kTable;
char32_t foldByRuns(char32_t c) noexcept;
} // namespace case_folding

// Unicode's simple case folding: the one code point that a character and its other cases fold
// to, so that texts can be compared ignoring case ("ДОМ", "Дом" and "дом" all fold to "дом", Ё to
// ё, the Kelvin sign to k, the final sigma to σ). Simple folding maps one code point to one: ß
// stays ß. A code point without other cases, and a value that is no code point, folds to itself.
// Folding a folded code point gives it back.
inline char32_t foldCase(char32_t c) noexcept {
    return c < case_folding::kTableEnd ? case_folding::kTable[c] : case_folding::foldByRuns(c);
}

// Every code point that folds to `folded` (a code point that folds to itself), in increasing
// order: the upper, lower and title cases of a letter, and the few other characters that fold
// alike (for k also the Kelvin sign); empty when `folded` is not a folded code point.
std::vector<char32_t> caseVariants(char32_t folded);

} // namespace lexorin::core
