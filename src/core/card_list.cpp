#include "card_list.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace lexorin::core {

namespace {

constexpr int kLengthBits = 24;
constexpr std::uint64_t kLengthMask = (std::uint64_t{1} << kLengthBits) - 1;
constexpr std::uint64_t kMaxOffset = (std::uint64_t{1} << 40) - 1;
constexpr std::size_t kLongPrefix = sizeof(std::uint64_t);
// Below this arena size garbage is left alone: compaction would cost more than it frees.
constexpr std::size_t kCompactionThreshold = std::size_t{1} << 20;

std::uint64_t refOffset(std::uint64_t ref) {
    return ref >> kLengthBits;
}
std::uint64_t refLength(std::uint64_t ref) {
    return ref & kLengthMask;
}

bool isInside(std::string_view text, const std::string& arena) {
    const char* const first = arena.data();
    const char* const last = first + arena.size();
    return !text.empty() && std::less_equal<const char*>{}(first, text.data()) &&
           std::less<const char*>{}(text.data(), last);
}

} // namespace

CardList::CardList() : m_rows(1) {}

void CardList::setRowCount(int count) {
    const auto wanted = static_cast<std::size_t>(count < 1 ? 1 : count);
    if (wanted < m_rows.size()) {
        for (std::size_t row = wanted; row < m_rows.size(); ++row) {
            for (const TextRef ref : m_rows[row].cells)
                noteGarbage(ref);
        }
        m_rows.resize(wanted);
        // Emptying a big list (before loading another) should give its memory back.
        if (m_rows.size() < m_rows.capacity() / 4)
            m_rows.shrink_to_fit();
        if (m_currentRow >= static_cast<int>(wanted))
            m_currentRow = static_cast<int>(wanted) - 1;
        compactIfWorthIt();
    } else {
        m_rows.resize(wanted);
    }
}

std::string_view CardList::cell(Column column, int row) const {
    const int c = static_cast<int>(column);
    if (row < 0 || row >= rowCount() || c < 0 || c >= kColumnCount)
        return {};
    return load(m_rows[static_cast<std::size_t>(row)].cells[c]);
}

void CardList::setCell(Column column, int row, std::string_view utf8) {
    const int c = static_cast<int>(column);
    if (row < 0 || row >= rowCount() || c < 0 || c >= kColumnCount)
        return;
    const TextRef stored = store(utf8);
    TextRef& slot = m_rows[static_cast<std::size_t>(row)].cells[c];
    noteGarbage(slot);
    slot = stored;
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
    for (int c = 0; c < kColumnCount; ++c)
        row.cells[c] = store(texts[c]);
    m_rows.push_back(row);
    return rowCount() - 1;
}

bool CardList::deleteRow(int index) {
    if (index < 0 || index >= rowCount())
        return false;
    if (m_rows.size() == 1) {
        // The row count cannot fall below one: the only row just loses its texts.
        for (TextRef& ref : m_rows[0].cells) {
            noteGarbage(ref);
            ref = 0;
        }
    } else {
        for (const TextRef ref : m_rows[static_cast<std::size_t>(index)].cells)
            noteGarbage(ref);
        m_rows.erase(m_rows.begin() + index);
        if (m_currentRow >= rowCount())
            m_currentRow = rowCount() - 1;
    }
    compactIfWorthIt();
    return true;
}

void CardList::swapRows(int a, int b) {
    if (a < 0 || b < 0 || a >= rowCount() || b >= rowCount())
        return;
    std::swap(m_rows[static_cast<std::size_t>(a)], m_rows[static_cast<std::size_t>(b)]);
}

void CardList::swapCards(int a, int b) {
    if (a < 0 || b < 0 || a >= rowCount() || b >= rowCount())
        return;
    for (const Column c : {Column::Question, Column::Answer}) {
        const auto column = static_cast<std::size_t>(c);
        std::swap(m_rows[static_cast<std::size_t>(a)].cells[column],
                  m_rows[static_cast<std::size_t>(b)].cells[column]);
    }
}

void CardList::swapCards(std::span<const std::pair<int, int>> pairs) {
    // Far enough ahead for the memory to answer, near enough for the rows to stay cached.
    constexpr std::size_t kAhead = 16;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (i + kAhead < pairs.size()) {
            prefetchCard(pairs[i + kAhead].first);
            prefetchCard(pairs[i + kAhead].second);
        }
        swapCards(pairs[i].first, pairs[i].second);
    }
}

void CardList::prefetchCard(int row) const noexcept {
#if defined(__GNUC__)
    if (row < 0 || row >= rowCount())
        return;
    const Row& r = m_rows[static_cast<std::size_t>(row)];
    __builtin_prefetch(&r.cells[static_cast<int>(Column::Question)], 1);
    __builtin_prefetch(&r.cells[static_cast<int>(Column::Answer)], 1);
#else
    (void)row;
#endif
}

void CardList::rotateCardsDown(int first) {
    if (first < 0 || first >= rowCount())
        return;
    constexpr auto q = static_cast<std::size_t>(Column::Question);
    constexpr auto a = static_cast<std::size_t>(Column::Answer);
    const auto top = static_cast<std::size_t>(first);
    const TextRef lastQuestion = m_rows.back().cells[q];
    const TextRef lastAnswer = m_rows.back().cells[a];
    for (std::size_t row = m_rows.size() - 1; row > top; --row) {
        m_rows[row].cells[q] = m_rows[row - 1].cells[q];
        m_rows[row].cells[a] = m_rows[row - 1].cells[a];
    }
    m_rows[top].cells[q] = lastQuestion;
    m_rows[top].cells[a] = lastAnswer;
}

int CardList::appendCards(const CardList& source) {
    if (&source == this) {
        const CardList copy = source;
        return appendCards(copy);
    }
    const int cards = source.rowCount() - 1;
    std::size_t textBytes = 0;
    for (int row = 1; row <= cards; ++row)
        textBytes +=
            source.cell(Column::Question, row).size() + source.cell(Column::Answer, row).size();
    // Room for the texts and for the numbers, none longer than ten digits.
    reserve(static_cast<std::size_t>(cards), textBytes + static_cast<std::size_t>(cards) * 10);
    char digits[16];
    for (int row = 1; row <= cards; ++row) {
        const char* end = std::to_chars(std::begin(digits), std::end(digits), rowCount()).ptr;
        appendRow(std::string_view(digits, static_cast<std::size_t>(end - digits)),
                  source.cell(Column::Question, row), source.cell(Column::Answer, row));
    }
    return cards;
}

void CardList::setCurrentRow(int row) {
    m_currentRow = row < 0 ? 0 : (row >= rowCount() ? rowCount() - 1 : row);
}

void CardList::reserve(std::size_t rows, std::size_t textBytes) {
    m_rows.reserve(m_rows.size() + rows);
    m_arena.reserve(m_arena.size() + textBytes);
}

std::size_t CardList::memoryBytes() const noexcept {
    return m_rows.capacity() * sizeof(Row) + m_arena.capacity();
}

CardList::TextRef CardList::store(std::string_view text) {
    if (text.empty())
        return 0;
    const bool isLong = text.size() >= kLongText;
    const std::size_t needed = text.size() + (isLong ? kLongPrefix : 0);
    const std::size_t offset = m_arena.size();
    if (offset > kMaxOffset)
        throw std::length_error("card list text storage exhausted");

    // The text may be a view of this very arena, which growing it would invalidate.
    const bool aliased = isInside(text, m_arena);
    const std::size_t aliasOffset =
        aliased ? static_cast<std::size_t>(text.data() - m_arena.data()) : 0;
    if (m_arena.capacity() - m_arena.size() < needed) {
        // Grow geometrically ourselves: reserve() with an exact size would copy on every call.
        m_arena.reserve(std::max(m_arena.size() + needed, m_arena.capacity() * 2));
    }
    if (aliased)
        text = std::string_view(m_arena.data() + aliasOffset, text.size());

    if (isLong) {
        const std::uint64_t length = text.size();
        char prefix[kLongPrefix];
        std::memcpy(prefix, &length, kLongPrefix);
        m_arena.append(prefix, kLongPrefix);
        m_arena.append(text);
        return (std::uint64_t{offset} << kLengthBits) | kLongText;
    }
    m_arena.append(text);
    return (std::uint64_t{offset} << kLengthBits) | text.size();
}

std::string_view CardList::load(TextRef ref) const {
    const std::uint64_t length = refLength(ref);
    if (length == 0)
        return {};
    const char* at = m_arena.data() + refOffset(ref);
    if (length != kLongText)
        return {at, static_cast<std::size_t>(length)};
    std::uint64_t longLength;
    std::memcpy(&longLength, at, kLongPrefix);
    return {at + kLongPrefix, static_cast<std::size_t>(longLength)};
}

void CardList::noteGarbage(TextRef ref) {
    const std::uint64_t length = refLength(ref);
    if (length == 0)
        return;
    if (length != kLongText) {
        m_garbage += static_cast<std::size_t>(length);
        return;
    }
    m_garbage += load(ref).size() + kLongPrefix;
}

void CardList::compactIfWorthIt() {
    const std::size_t live = m_arena.size() - m_garbage;
    if (m_garbage <= live || m_arena.size() <= kCompactionThreshold)
        return;
    std::string compacted;
    compacted.reserve(live);
    for (Row& row : m_rows) {
        for (TextRef& ref : row.cells) {
            if (ref == 0)
                continue;
            const std::string_view text = load(ref);
            const std::uint64_t offset = compacted.size();
            if (refLength(ref) == kLongText) {
                const std::uint64_t length = text.size();
                char prefix[kLongPrefix];
                std::memcpy(prefix, &length, kLongPrefix);
                compacted.append(prefix, kLongPrefix);
            }
            compacted.append(text);
            ref = (offset << kLengthBits) | refLength(ref);
        }
    }
    // swap, not move assignment: moving a short string in would keep the old allocation.
    m_arena.swap(compacted);
    m_garbage = 0;
}

} // namespace lexorin::core
