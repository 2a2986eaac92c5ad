// The card list's rows: their count, cells, deletion, exchanges and rotations, the current row,
// and the room they take. The texts the rows refer to are kept by the text store
// (card_text_store.cpp).
#include "core/cards/card_list.h"

#include "core/cards/card_refs.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace lexorin::core {

using namespace card_refs;

CardList::CardList() : m_rows(1) {}

void CardList::setRowCount(int count) {
    const auto wanted = static_cast<std::size_t>(count < 1 ? 1 : count);
    const std::size_t current = static_cast<std::size_t>(rowCount());
    if (wanted < current) {
        for (std::size_t row = wanted; row < m_rows.size(); ++row)
            releaseRow(m_rows[row]);
        // Emptying a big list (before loading another) gives its memory back.
        m_rows.resize(wanted);
        if (m_currentRow >= static_cast<int>(wanted))
            m_currentRow = static_cast<int>(wanted) - 1;
        compactIfWorthIt();
    } else {
        m_rows.resize(wanted);
    }
}

std::string CardList::cell(Column column, int row) const {
    const int c = static_cast<int>(column);
    if (row < 0 || row >= rowCount() || c < 0 || c >= kColumnCount)
        return {};
    const Row& r = rowAt(row);
    switch (column) {
    case Column::Number:
        return numberText(r.number);
    case Column::Counter:
        return numberText(r.counter);
    case Column::Question:
        return decoded(cardTexts(r.card).question);
    case Column::Answer:
        return decoded(cardTexts(r.card).answer);
    }
    return {};
}

CardList::StoredText CardList::storedText(Column column, int row) const {
    if (row < 0 || row >= rowCount())
        return {};
    const TextPair texts = cardTexts(rowAt(row).card);
    if (column == Column::Question)
        return stored(texts.question);
    if (column == Column::Answer)
        return stored(texts.answer);
    return {};
}

CardList::FileRun CardList::fileRun(int row, int maxRows) const {
    if (row < 0 || row >= rowCount())
        return {};
    const CardRef first = rowAt(row).card;
    if (!isFile(first) || (first & kCrlfBit) == 0)
        return {};
    const Source& source = m_sources[sourceAt(cardPosition(first))];
    const std::string_view all = source.file->bytes();
    const std::uint64_t begin = cardPosition(first);
    std::uint64_t end = begin;
    int rows = 0;
    // A run ends where its file's bytes end: the next file's range in the file space may begin
    // right there, so a card at the next position can belong to another file.
    const std::uint64_t fileEnd = source.base + all.size();
    for (int r = row; r < rowCount() && rows < maxRows; ++r) {
        const CardRef card = rowAt(r).card;
        // An empty question line would end the list when read back: such a card is written
        // on its own, with a blank for its question.
        if (!isFile(card) || (card & kCrlfBit) == 0 || cardPosition(card) != end ||
            end >= fileEnd || cardQuestionLength(card) == 0)
            break;
        // The file that follows in the file space begins right where this one ends.
        if (end - source.base >= all.size())
            break;
        const auto answerEnd = static_cast<std::size_t>(
            end - source.base + cardQuestionLength(card) + 2 + cardAnswerLength(card));
        if (answerEnd > all.size() || all.substr(answerEnd, 2) != "\r\n")
            break;
        end = source.base + answerEnd + 2;
        ++rows;
    }
    if (rows == 0)
        return {};
    return {all.substr(static_cast<std::size_t>(begin - source.base),
                       static_cast<std::size_t>(end - begin)),
            source.file->encoding(), source.file.get(), rows};
}

void CardList::setCell(Column column, int row, std::string_view utf8) {
    const int c = static_cast<int>(column);
    if (row < 0 || row >= rowCount() || c < 0 || c >= kColumnCount)
        return;
    Row& r = changeRow(row);
    if (column == Column::Number || column == Column::Counter) {
        NumberRef& slot = column == Column::Number ? r.number : r.counter;
        const NumberRef stored = storeNumber(utf8);
        releaseNumber(slot);
        slot = stored;
    } else {
        const TextRef stored = store(utf8);
        const std::size_t index = ownPair(r);
        TextPair& pair = m_pairs[index];
        TextRef& slot = column == Column::Question ? pair.question : pair.answer;
        release(slot);
        slot = stored;
        if (pair.question == 0 && pair.answer == 0) {
            m_freePairs.push_back(static_cast<std::uint32_t>(index));
            r.card = 0;
        }
    }
    compactIfWorthIt();
}

int CardList::appendRow(std::string_view number, std::string_view question, std::string_view answer,
                        std::string_view counter) {
    std::string_view texts[kColumnCount] = {number, question, answer, counter};
    // A text taken from this list would dangle once the arena grows; copy such texts first.
    std::string copies[kColumnCount];
    for (int c = 0; c < kColumnCount; ++c) {
        if (isInside(texts[c], m_arena)) {
            copies[c].assign(texts[c]);
            texts[c] = copies[c];
        }
    }
    Row row;
    row.number = storeNumber(texts[0]);
    row.card = pairCard({store(texts[1]), store(texts[2])});
    row.counter = storeNumber(texts[3]);
    m_rows.push_back(row);
    return rowCount() - 1;
}

bool CardList::deleteRow(int index) {
    if (index < 0 || index >= rowCount())
        return false;
    releaseRow(rowAt(index));
    if (rowCount() == 1) {
        // The row count cannot fall below one: the only row just loses its texts.
        changeRow(0) = Row{};
    } else {
        // The rows on the shorter side of it move, those above down or those below up.
        m_rows.erase(static_cast<std::size_t>(index));
        if (m_currentRow >= rowCount())
            m_currentRow = rowCount() - 1;
    }
    compactIfWorthIt();
    return true;
}

void CardList::swapRows(int a, int b) {
    if (a < 0 || b < 0 || a >= rowCount() || b >= rowCount())
        return;
    if (a != b)
        std::swap(changeRow(a), changeRow(b));
}

void CardList::swapCards(int a, int b) {
    if (a < 0 || b < 0 || a >= rowCount() || b >= rowCount())
        return;
    if (a != b)
        std::swap(changeRow(a).card, changeRow(b).card);
}

void CardList::swapCards(std::span<const std::pair<int, int>> pairs) {
    // Far enough ahead for the memory to answer, near enough for the rows to stay cached.
    constexpr std::size_t kAhead = 16;
    // The exchanges of a shuffle reach every chunk of rows: they are made this list's own once,
    // not asked after at each exchange.
    m_rows.ownAll();
    const auto inside = [this](int row) { return row >= 0 && row < rowCount(); };
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (i + kAhead < pairs.size()) {
            prefetchCard(pairs[i + kAhead].first);
            prefetchCard(pairs[i + kAhead].second);
        }
        const auto [a, b] = pairs[i];
        if (a != b && inside(a) && inside(b))
            std::swap(m_rows.changeOwned(static_cast<std::size_t>(a)).card,
                      m_rows.changeOwned(static_cast<std::size_t>(b)).card);
    }
}

void CardList::prefetchTexts(int row) const noexcept {
#if defined(__GNUC__)
    if (row < 0 || row >= rowCount())
        return;
    const CardRef card = rowAt(row).card;
    if (card == 0)
        return;
    TextRef question = 0;
    if (isFile(card)) {
        question = fileTextRef(cardPosition(card), cardQuestionLength(card));
    } else {
        question = m_pairs[static_cast<std::size_t>(card - 1)].question;
        if (question == 0)
            return;
    }
    if (!isFile(question)) {
        __builtin_prefetch(m_arena.data() + refOffset(question));
        return;
    }
    const std::uint64_t position = filePosition(question);
    const Source& source = m_sources[sourceAt(position)];
    if (source.file)
        __builtin_prefetch(source.file->bytes().data() + (position - source.base));
#else
    (void)row;
#endif
}

void CardList::rotateCardsDown(int first) {
    if (first < 0 || first >= rowCount())
        return;
    // Each card takes the place of the one after it, the last one's coming round to the top.
    CardRef carried = m_rows.back().card;
    m_rows.forEachSpan(static_cast<std::size_t>(first), m_rows.size(), [&](std::span<Row> rows) {
        for (Row& row : rows)
            std::swap(row.card, carried);
    });
}

int CardList::appendCards(const CardList& source) {
    if (&source == this) {
        const CardList copy = source;
        return appendCards(copy);
    }
    // Every file of the source first: adopting one may move the others in the file space.
    for (const Source& s : source.m_sources) {
        if (s.file)
            sourceFor(s.file);
    }
    const int cards = source.rowCount() - 1;
    m_rows.reserve(static_cast<std::size_t>(cards));
    for (int row = 1; row <= cards; ++row) {
        Row r;
        r.number = rowNumber(rowCount());
        r.card = importCard(source, source.rowAt(row).card);
        m_rows.push_back(r);
    }
    return cards;
}

void CardList::insertRow(int index, std::string_view number, std::string_view question,
                         std::string_view answer, std::string_view counter) {
    if (index < 1 || index > rowCount())
        return;
    appendRow(number, question, answer, counter);
    m_rows.moveLastTo(static_cast<std::size_t>(index));
}

void CardList::rotateCardsUp(int first) {
    if (first < 0 || first >= rowCount())
        return;
    // Each card takes the place of the one before it, the top one's coming round to the last.
    CardRef carried = m_rows[static_cast<std::size_t>(first)].card;
    m_rows.forEachSpanBackwards(static_cast<std::size_t>(first), m_rows.size(),
                                [&](std::span<Row> rows) {
                                    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
                                        std::swap(row->card, carried);
                                });
}

int CardList::appendRows(const CardList& source, int first, int end) {
    if (&source == this || first < 0 || end > source.rowCount() || first >= end)
        return 0;
    for (const Source& s : source.m_sources) {
        if (s.file)
            sourceFor(s.file);
    }
    m_rows.reserve(static_cast<std::size_t>(end - first));
    const auto number = [&](NumberRef ref) {
        return ref == kNoText || ref < kOtherText ? ref : storeNumber(source.numberText(ref));
    };
    for (int row = first; row < end; ++row) {
        const Row& theirs = source.rowAt(row);
        Row r;
        r.number = number(theirs.number);
        r.counter = number(theirs.counter);
        r.card = importCard(source, theirs.card);
        m_rows.push_back(r);
    }
    return end - first;
}

void CardList::renumberRows(int first, int end) {
    first = std::max(first, 0);
    end = std::min(end, rowCount());
    for (int row = first; row < end; ++row) {
        Row& r = changeRow(row);
        releaseNumber(r.number);
        releaseNumber(r.counter);
        r.number = rowNumber(row);
        r.counter = kNoText;
    }
}

namespace {

// Whether `from` names each of the rows first..first+from.size()-1 once.
bool isPermutation(int first, std::span<const int> from) {
    const auto n = static_cast<int>(from.size());
    std::vector<bool> taken(from.size());
    for (const int row : from) {
        const auto i = static_cast<std::size_t>(row - first);
        if (row < first || row >= first + n || taken[i])
            return false;
        taken[i] = true;
    }
    return true;
}

} // namespace

void CardList::permuteCards(int first, std::span<const int> from) {
    const auto n = static_cast<int>(from.size());
    // Anything but a permutation would leave a card in two rows: nothing moves then.
    if (first < 0 || n > rowCount() - first || !isPermutation(first, from))
        return;
    // The rows are read in the new order, each fetched ahead while the ones before it are read.
    constexpr std::size_t kAhead = 16;
    std::vector<CardRef> cards(from.size());
    for (std::size_t i = 0; i < from.size(); ++i) {
        if (i + kAhead < from.size())
            prefetchCard(from[i + kAhead]);
        cards[i] = rowAt(from[i]).card;
    }
    writeCards(first, cards);
}

void CardList::unpermuteCards(int first, std::span<const int> from) {
    const auto n = static_cast<int>(from.size());
    if (first < 0 || n > rowCount() - first || !isPermutation(first, from))
        return;
    // The rows are read in their order and their cards put where they came from: no row is
    // read out of order.
    std::vector<CardRef> cards(from.size());
    for (std::size_t i = 0; i < from.size(); ++i)
        cards[static_cast<std::size_t>(from[i] - first)] = rowAt(first + static_cast<int>(i)).card;
    writeCards(first, cards);
}

void CardList::writeCards(int first, const std::vector<CardRef>& cards) {
    std::size_t next = 0;
    const auto begin = static_cast<std::size_t>(first);
    m_rows.forEachSpan(begin, begin + cards.size(), [&](std::span<Row> rows) {
        for (Row& row : rows)
            row.card = cards[next++];
    });
}

void CardList::setCurrentRow(int row) {
    m_currentRow = row < 0 ? 0 : (row >= rowCount() ? rowCount() - 1 : row);
}

void CardList::reserve(std::size_t rows, std::size_t textBytes) {
    m_rows.reserve(rows);
    if (textBytes > 0) {
        m_pairs.reserve(m_pairs.size() + rows);
        m_arena.reserve(m_arena.size() + textBytes);
    }
}

void CardList::shrinkToFit() {
    m_rows.shrinkToFit();
}

std::size_t CardList::memoryBytes() const noexcept {
    std::size_t bytes = m_rows.memoryBytes() + capacityBytes(m_pairs) + capacityBytes(m_freePairs) +
                        capacityBytes(m_otherTexts) + capacityBytes(m_freeOtherTexts) +
                        capacityBytes(m_longFileTexts) + capacityBytes(m_freeLongFileTexts) +
                        capacityBytes(m_sources) + m_arena.capacity();
    for (const Source& s : m_sources) {
        if (s.file)
            bytes += s.file->bytes().size();
    }
    return bytes;
}

} // namespace lexorin::core
