#pragma once

#include "core/cards/card_list.h"
#include "core/cards/random_source.h"

#include <string_view>
#include <vector>

namespace lexorin::core {

// The editing commands of the card lists, on the lists themselves. Every command keeps the
// number and counter cells with their row positions; only questions and answers move.

// Where a typed card goes.
enum class AddPlace { Top, End };

// Appends a row numbered with its own index and puts the card into it (End), or moves every
// card down one row and puts the card into row 1 (Top): then the new first card has the counter
// row 1 had, each moved card the counter of the row it moves into, and the new last row none.
// Returns the row the card went into.
int addCard(CardList& list, std::string_view question, std::string_view answer, AddPlace place);

// Shuffles the cards: with R the row count (header included), R * 6 + 1 times two card rows are
// drawn, 1 + random.below(R - 1) each, and their questions and answers exchanged. An empty list
// draws nothing.
void mixCards(CardList& list, RandomSource& random);

// What mixCards does to a list of `rows` rows with the same draws, as an order: afterwards row i
// holds the card that row order[i] held (order[0] is 0, the header). Draws as mixCards does.
std::vector<int> mixOrder(int rows, RandomSource& random);

// Appends every card of `from` to `to` in order (numbered with their new row indexes, without
// counters) and leaves `from` with no cards. Returns the number of cards moved.
int moveAllCards(CardList& from, CardList& to);

} // namespace lexorin::core
