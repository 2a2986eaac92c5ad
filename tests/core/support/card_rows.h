#pragma once

#include "core/cards/card_list.h"

#include <string>
#include <utility>
#include <vector>

namespace lexorin::core::testing {

using Cards = std::vector<std::pair<std::string, std::string>>;

// Question and answer of every card row (rows 1..n).
inline Cards cardsOf(const CardList& list) {
    Cards cards;
    for (int row = 1; row < list.rowCount(); ++row)
        cards.emplace_back(list.cell(Column::Question, row), list.cell(Column::Answer, row));
    return cards;
}

} // namespace lexorin::core::testing
