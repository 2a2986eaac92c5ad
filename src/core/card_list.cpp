/*
 * Keeps a table of flashcard rows, each a number, a counter and a card, packed into 64-bit
 * references. A card is 0 when empty, a word packing a position and two lengths of question and
 * answer bytes in an adopted file, or one plus an index into a table of text pairs; texts the list
 * owns sit in one string arena, addressed by offset and length. Adopted files share one numeric
 * file space in which each gets its own range, and each packed card or file text reference counts
 * a use that keeps its file alive. Edits release old references as garbage, and compactIfWorthIt
 * later rebuilds the arena from the live texts and frees emptied side tables.
 */
#include "card_list.h"

#include "cp1251.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <utility>

namespace lexorin::core {

namespace {

// Set in every reference that points into an adopted file rather than the arena, both in file text
// references and in packed file cards; tests of this bit tell the two apart.
constexpr std::uint64_t kFileBit = std::uint64_t{1} << 63;

// The list's file space: every adopted file gets a range of positions, so that one number finds
// both the file and the place in it.
constexpr int kPositionBits = 36;
// Positions run from 0 to 2^36 - 1; a file adopted with base b and size s owns positions b to b +
// s - 1, and sourceAt finds it by its base.
constexpr std::uint64_t kFileSpace = std::uint64_t{1} << kPositionBits;

// TextRef: 24-bit length in the low bits, above it the arena offset or the file position.
constexpr int kLengthBits = 24;
// In an arena reference a length field equal to kLongText marks a text whose real length is stored
// in front of it; fileRef keeps only lengths below this mask as file references.
constexpr std::uint64_t kLengthMask = (std::uint64_t{1} << kLengthBits) - 1;
// The arena offset sits in bits 24 to 62 and must stay clear of kFileBit, so store refuses offsets
// above 2^39 - 1.
constexpr std::uint64_t kMaxArenaOffset = (std::uint64_t{1} << (63 - kLengthBits)) - 1;
// Size of the native-order length prefix written before each long text in the arena.
constexpr std::size_t kLongPrefix = sizeof(std::uint64_t);

// A file card: kFileBit, kCrlfBit when the question line ends with CR LF, the 36-bit position
// of the question, then the lengths of question and answer, 13 bits each. A card with a longer
// text becomes a TextPair of two file references instead.
constexpr std::uint64_t kCrlfBit = std::uint64_t{1} << 62;
// From the low bits: answer length in bits 0 to 12, question length in bits 13 to 25, position in
// bits 26 to 61, so each length reaches at most 8191.
constexpr int kCardLengthBits = 13;
constexpr std::uint64_t kCardLengthMask = (std::uint64_t{1} << kCardLengthBits) - 1;
constexpr int kCardPositionShift = 2 * kCardLengthBits;

// Below this arena size garbage is left alone: compaction would cost more than it frees.
constexpr std::size_t kCompactionThreshold = std::size_t{1} << 20;

bool isFile(std::uint64_t ref) {
    return (ref & kFileBit) != 0;
}
std::uint64_t refLength(std::uint64_t ref) {
    return ref & kLengthMask;
}
// kFileBit is masked off before the shift, so the same call yields an arena offset or a file
// position.
std::uint64_t refOffset(std::uint64_t ref) {
    return (ref & ~kFileBit) >> kLengthBits;
}
// Callers keep length below kLengthMask and the position below kFileSpace, so neither field spills
// into the next.
std::uint64_t fileTextRef(std::uint64_t position, std::size_t length) {
    return kFileBit | (position << kLengthBits) | length;
}

// Masking to 36 bits drops kCrlfBit and kFileBit, which sit above the position field.
std::uint64_t cardPosition(std::uint64_t card) {
    return (card >> kCardPositionShift) & (kFileSpace - 1);
}
std::size_t cardQuestionLength(std::uint64_t card) {
    return static_cast<std::size_t>((card >> kCardLengthBits) & kCardLengthMask);
}
std::size_t cardAnswerLength(std::uint64_t card) {
    return static_cast<std::size_t>(card & kCardLengthMask);
}
// The bytes between question and answer in the file: 2 for CR LF, 1 otherwise; cardTexts adds it
// to find the answer.
std::size_t cardLineEnd(std::uint64_t card) {
    return (card & kCrlfBit) != 0 ? 2 : 1;
}
// Clears only the 36 position bits and puts the new position there; flags and both lengths are
// kept, which importCard needs when rebasing a card into this list's file space.
std::uint64_t withCardPosition(std::uint64_t card, std::uint64_t position) {
    return (card & ~((kFileSpace - 1) << kCardPositionShift)) | (position << kCardPositionShift);
}

// True when the text starts within the arena's bytes; std::less gives a total order even for
// pointers into unrelated objects, and an empty text never counts as inside.
bool isInside(std::string_view text, const std::string& arena) {
    const char* const first = arena.data();
    const char* const last = first + arena.size();
    return !text.empty() && std::less_equal<const char*>{}(first, text.data()) &&
           std::less<const char*>{}(text.data(), last);
}

// The value of a decimal text written the way a number prints (no sign, no leading zero), when
// it is below limit.
bool plainNumber(std::string_view text, std::uint32_t limit, std::uint32_t& value) {
    // For example "42" gives 42, while "042", "+1", "" and any value at or above limit are
    // refused; with at most 10 digits the sum cannot overflow 64 bits.
    if (text.empty() || text.size() > 10 || (text.size() > 1 && text[0] == '0'))
        return false;
    std::uint64_t result = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        result = result * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (result >= limit)
        return false;
    value = static_cast<std::uint32_t>(result);
    return true;
}

// Counts reserved elements, not used ones, so memoryBytes reports what each vector holds on to.
template <class Vector> std::size_t capacityBytes(const Vector& v) {
    return v.capacity() * sizeof(typename Vector::value_type);
}

} // namespace

// The list starts with a single row; setRowCount and deleteRow never take it below one, and
// appendCards treats row 0 as no card.
CardList::CardList() : m_rows(1) {}

// Shrinking releases the dropped rows' cards, numbers and counters before resizing, so their file
// uses and arena bytes are accounted for; growing adds default rows at the end.
void CardList::setRowCount(int count) {
    const auto wanted = static_cast<std::size_t>(count < 1 ? 1 : count);
    const std::size_t current = static_cast<std::size_t>(rowCount());
    if (wanted < current) {
        // Rows live from m_first on; the slots before it are leftovers of deletions near the top.
        for (std::size_t row = m_first + wanted; row < m_rows.size(); ++row)
            releaseRow(m_rows[row]);
        m_rows.resize(m_first + wanted);
        closeGap();
        // Emptying a big list (before loading another) should give its memory back.
        if (m_rows.size() < m_rows.capacity() / 4)
            m_rows.shrink_to_fit();
        // Keeps the current row on an existing row: with 5 rows left, a current row of 9 becomes
        // 4.
        if (m_currentRow >= static_cast<int>(wanted))
            m_currentRow = static_cast<int>(wanted) - 1;
        compactIfWorthIt();
    } else {
        m_rows.resize(m_first + wanted);
    }
}

// Out-of-range rows or columns give an empty text; numbers are printed from their packed form, and
// card texts are converted from their file's encoding to UTF-8.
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

// Unlike cell, returns the bytes as stored, with their encoding and whether CR LF follows them in
// the file, so they can be written out without decoding; number columns give nothing.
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

// Counts how many rows from row on form one slice of a single file: each must be a packed card
// with a CR LF question line that begins where the previous answer line ended and has CR LF after
// its answer.
CardList::FileRun CardList::fileRun(int row) const {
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
    for (int r = row; r < rowCount(); ++r) {
        const CardRef card = rowAt(r).card;
        if (!isFile(card) || (card & kCrlfBit) == 0 || cardPosition(card) != end)
            break;
        // The file that follows in the file space begins right where this one ends.
        if (end - source.base >= all.size())
            break;
        // For example, a card at base + 10 with a 5-byte question and a 7-byte answer ends its
        // answer at 10 + 5 + 2 + 7 = 24; if bytes 24 and 25 are CR LF, the next card must start at
        // base + 26.
        const auto answerEnd = static_cast<std::size_t>(
            end - source.base + cardQuestionLength(card) + 2 + cardAnswerLength(card));
        if (all.substr(answerEnd, 2) != "\r\n")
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

// Out-of-range rows or columns are ignored. The new value is stored before the old one is
// released, so a text that views the old one is copied while it is still live.
void CardList::setCell(Column column, int row, std::string_view utf8) {
    const int c = static_cast<int>(column);
    if (row < 0 || row >= rowCount() || c < 0 || c >= kColumnCount)
        return;
    Row& r = rowAt(row);
    if (column == Column::Number || column == Column::Counter) {
        NumberRef& slot = column == Column::Number ? r.number : r.counter;
        const NumberRef stored = storeNumber(utf8);
        releaseNumber(slot);
        slot = stored;
    } else {
        const TextRef stored = store(utf8);
        // ownPair may grow m_pairs, so the reference into it is taken only afterwards.
        const std::size_t index = ownPair(r);
        TextPair& pair = m_pairs[index];
        TextRef& slot = column == Column::Question ? pair.question : pair.answer;
        release(slot);
        slot = stored;
        // A card left with neither text becomes the empty card 0, and its pair slot goes back to
        // the free list.
        if (pair.question == 0 && pair.answer == 0) {
            m_freePairs.push_back(static_cast<std::uint32_t>(index));
            r.card = 0;
        }
    }
    compactIfWorthIt();
}

int CardList::appendRow(std::string_view number, std::string_view question, std::string_view answer,
                        std::string_view counter) {
    // Texts in column order: number, question, answer, counter; storeNumber may write the number
    // into the arena before the question is stored.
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
    // The new row's index, counted from m_first like every other row.
    return rowCount() - 1;
}

// Returns false only for an index out of range; otherwise the row's references are released first
// and the remaining rows keep their order.
bool CardList::deleteRow(int index) {
    if (index < 0 || index >= rowCount())
        return false;
    releaseRow(rowAt(index));
    if (rowCount() == 1) {
        // The row count cannot fall below one: the only row just loses its texts.
        rowAt(0) = Row{};
    } else if (index < rowCount() / 2) {
        // The rows above move down one place: fewer of them than below.
        const auto first = m_rows.begin() + static_cast<std::ptrdiff_t>(m_first);
        // With 10 rows, deleting row 2 moves rows 0 and 1 to places 1 and 2 and m_first grows by
        // one; deleting row 7 erases it instead, and rows 8 and 9 move up.
        std::move_backward(first, first + index, first + index + 1);
        ++m_first;
        // The gap is closed only when it is over 4096 rows and over an eighth of the list, so
        // repeated deletions at the top do not each copy every row.
        if (m_first > 4096 && m_first > static_cast<std::size_t>(rowCount()) / 8)
            closeGap();
        if (m_currentRow >= rowCount())
            m_currentRow = rowCount() - 1;
    } else {
        m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(m_first) + index);
        if (m_currentRow >= rowCount())
            m_currentRow = rowCount() - 1;
    }
    compactIfWorthIt();
    return true;
}

// Exchanges whole rows, numbers and counters included; swapCards exchanges only the cards, leaving
// each row's number and counter in place.
void CardList::swapRows(int a, int b) {
    if (a < 0 || b < 0 || a >= rowCount() || b >= rowCount())
        return;
    std::swap(rowAt(a), rowAt(b));
}

void CardList::swapCards(int a, int b) {
    if (a < 0 || b < 0 || a >= rowCount() || b >= rowCount())
        return;
    std::swap(rowAt(a).card, rowAt(b).card);
}

void CardList::swapCards(std::span<const std::pair<int, int>> pairs) {
    // Far enough ahead for the memory to answer, near enough for the rows to stay cached.
    constexpr std::size_t kAhead = 16;
    // Pairs are swapped in the given order, so pairs that share a row act like a sequence of
    // single swaps.
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (i + kAhead < pairs.size()) {
            prefetchCard(pairs[i + kAhead].first);
            prefetchCard(pairs[i + kAhead].second);
        }
        swapCards(pairs[i].first, pairs[i].second);
    }
}

// Only a hint: the row's card slot is fetched for writing, rows out of range are ignored, and
// without GCC builtins nothing happens.
void CardList::prefetchCard(int row) const noexcept {
#if defined(__GNUC__)
    if (row < 0 || row >= rowCount())
        return;
    __builtin_prefetch(&rowAt(row).card, 1);
#else
    (void)row;
#endif
}

// Moves each card from row first to the end down one row and puts the last card at row first, so
// cards A B C in rows 1 to 3 with first 1 become C A B; numbers and counters stay.
void CardList::rotateCardsDown(int first) {
    if (first < 0 || first >= rowCount())
        return;
    const std::size_t top = m_first + static_cast<std::size_t>(first);
    const CardRef last = m_rows.back().card;
    for (std::size_t row = m_rows.size() - 1; row > top; --row)
        m_rows[row].card = m_rows[row - 1].card;
    m_rows[top].card = last;
}

// A list appended to itself goes through a copy, because its own rows would be read while new ones
// are pushed.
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
    // Row 0 of the source is skipped, so cards counts rows 1 and on; each new row is numbered by
    // its own index in this list.
    const int cards = source.rowCount() - 1;
    m_rows.reserve(m_rows.size() + static_cast<std::size_t>(cards));
    for (int row = 1; row <= cards; ++row) {
        Row r;
        r.number = rowNumber(rowCount());
        r.card = importCard(source, source.rowAt(row).card);
        m_rows.push_back(r);
    }
    return cards;
}

void CardList::setCurrentRow(int row) {
    m_currentRow = row < 0 ? 0 : (row >= rowCount() ? rowCount() - 1 : row);
}

// File cards need only rows, so the pair table and the arena are reserved only when text bytes are
// expected.
void CardList::reserve(std::size_t rows, std::size_t textBytes) {
    m_rows.reserve(m_rows.size() + rows);
    if (textBytes > 0) {
        m_pairs.reserve(m_pairs.size() + rows);
        m_arena.reserve(m_arena.size() + textBytes);
    }
}

void CardList::closeGap() {
    if (m_first == 0)
        return;
    m_rows.erase(m_rows.begin(), m_rows.begin() + static_cast<std::ptrdiff_t>(m_first));
    m_first = 0;
}

// With 1000 rows, the vector is shrunk only when more than 1000 / 16 + 64 = 126 spare slots are
// reserved.
void CardList::shrinkToFit() {
    closeGap();
    // A little slack is not worth copying the rows for.
    if (m_rows.capacity() - m_rows.size() > m_rows.size() / 16 + 64)
        m_rows.shrink_to_fit();
}

// Each adopted file's full size is added, even when other lists share the same file.
std::size_t CardList::memoryBytes() const noexcept {
    std::size_t bytes = capacityBytes(m_rows) + capacityBytes(m_pairs) +
                        capacityBytes(m_freePairs) + capacityBytes(m_otherTexts) +
                        capacityBytes(m_freeOtherTexts) + capacityBytes(m_sources) +
                        m_arena.capacity();
    for (const Source& s : m_sources) {
        if (s.file)
            bytes += s.file->bytes().size();
    }
    return bytes;
}

// ---------------------------------------------------------------------------------------------
// Loading from files

CardList::FileHandle CardList::adoptFile(std::shared_ptr<const FileText> file) {
    // The handle is the file's index in m_sources; adopting a file already present returns its
    // existing index.
    return sourceFor(file);
}

void CardList::appendFileCard(FileHandle file, std::size_t questionAt, std::size_t questionLength,
                              bool crlf, std::size_t answerLength) {
    // The card is packed into one word when both lengths fit in 13 bits, counting one use of the
    // file; otherwise it becomes a pair of file references, each counting its own use.
    Source& source = m_sources[file];
    // The file may still be growing as it is read: the last file adopted takes the room.
    const std::uint64_t reach = questionAt + questionLength + 2 + answerLength;
    if (reach > source.size) {
        // Only the last source may grow, since the range of any file adopted after it begins right
        // where it ends.
        if (&source != &m_sources.back() || source.base + reach > kFileSpace)
            throw std::length_error("card list file space exhausted");
        source.size = reach;
    }
    const std::uint64_t position = source.base + questionAt;
    Row row;
    row.number = rowNumber(rowCount());
    if (questionLength <= kCardLengthMask && answerLength <= kCardLengthMask) {
        row.card = kFileBit | (crlf ? kCrlfBit : 0) | (position << kCardPositionShift) |
                   (std::uint64_t{questionLength} << kCardLengthBits) | answerLength;
        ++source.uses;
    } else {
        // The answer starts after the question and its line end: 1 byte, or 2 for CR LF.
        const std::uint64_t answerAt = position + questionLength + (crlf ? 2 : 1);
        row.card = pairCard({fileRef(position, questionLength), fileRef(answerAt, answerLength)});
    }
    m_rows.push_back(row);
}

// Lets go of a file that was adopted but that no card uses; released entries at the end of the
// table are then removed.
void CardList::releaseFileIfUnused(FileHandle file) {
    if (file < m_sources.size() && m_sources[file].uses == 0 && m_sources[file].file) {
        m_sources[file].file.reset();
        trimSources();
    }
}

// A binary search on base: with bases 0, 1000 and 5000, position 1200 finds 5000 as the first base
// above it and answers index 1.
std::size_t CardList::sourceAt(std::uint64_t position) const {
    if (m_sources.size() == 1)
        return 0;
    const auto after =
        std::upper_bound(m_sources.begin(), m_sources.end(), position,
                         [](std::uint64_t p, const Source& s) { return p < s.base; });
    return static_cast<std::size_t>(after - m_sources.begin()) - 1;
}

// Uses are counted once per packed card and once per file text reference.
void CardList::use(std::uint64_t position) {
    ++m_sources[sourceAt(position)].uses;
}

// When the last use goes, the file is let go; its entry stays unless it is last, so the handles of
// earlier files stay valid.
void CardList::unuse(std::uint64_t position) {
    Source& source = m_sources[sourceAt(position)];
    if (--source.uses == 0) {
        source.file.reset();
        trimSources();
    }
}

// An adopted file keeps its range; a new one goes right after the last range, so a last base of
// 1000 with size 400 puts it at 1400. Entries trimmed from the end give their range back for
// reuse.
std::size_t CardList::sourceFor(const std::shared_ptr<const FileText>& file) {
    for (std::size_t i = 0; i < m_sources.size(); ++i) {
        if (m_sources[i].file == file)
            return i;
    }
    const std::uint64_t size = file->bytes().size();
    const auto end = [this] {
        return m_sources.empty() ? 0 : m_sources.back().base + m_sources.back().size;
    };
    if (end() + size > kFileSpace)
        throw std::length_error("card list file space exhausted");
    m_sources.push_back({end(), size, file, 0});
    return m_sources.size() - 1;
}

void CardList::trimSources() {
    while (!m_sources.empty() && !m_sources.back().file)
        m_sources.pop_back();
}

// Pair cards are rebuilt text by text; a packed card keeps its flags and lengths, and only its
// position moves from the other list's range to this list's range for the same file.
CardList::CardRef CardList::importCard(const CardList& from, CardRef card) {
    if (card == 0)
        return 0;
    if (!isFile(card)) {
        const TextPair& pair = from.m_pairs[static_cast<std::size_t>(card - 1)];
        return pairCard({importText(from, pair.question), importText(from, pair.answer)});
    }
    const std::uint64_t position = cardPosition(card);
    const Source& theirs = from.m_sources[from.sourceAt(position)];
    Source& ours = m_sources[sourceFor(theirs.file)];
    ++ours.uses;
    // With their base 0, our base 5000 and position 120, the card lands at 5120.
    return withCardPosition(card, ours.base + (position - theirs.base));
}

CardList::TextRef CardList::importText(const CardList& from, TextRef ref) {
    if (ref == 0)
        return 0;
    // Arena texts are copied into this list's arena; file references are rebased like packed
    // cards.
    if (!isFile(ref))
        return store(from.arenaText(ref));
    const std::uint64_t position = refOffset(ref);
    const Source& theirs = from.m_sources[from.sourceAt(position)];
    Source& ours = m_sources[sourceFor(theirs.file)];
    ++ours.uses;
    return fileTextRef(ours.base + (position - theirs.base),
                       static_cast<std::size_t>(refLength(ref)));
}

// ---------------------------------------------------------------------------------------------
// Cards, numbers and texts

CardList::TextPair CardList::cardTexts(CardRef card) const {
    // An empty card gives two empty texts, a pair card its stored pair, and a packed card is
    // unpacked into file references, where a zero length gives the empty reference 0.
    if (card == 0)
        return {};
    if (!isFile(card))
        return m_pairs[static_cast<std::size_t>(card - 1)];
    const std::uint64_t position = cardPosition(card);
    const std::size_t question = cardQuestionLength(card);
    const std::size_t answer = cardAnswerLength(card);
    return {question == 0 ? 0 : fileTextRef(position, question),
            answer == 0 ? 0 : fileTextRef(position + question + cardLineEnd(card), answer)};
}

// A card with no text is the value 0 rather than a pair, so 0 never names a slot.
CardList::CardRef CardList::pairCard(TextPair pair) {
    if (pair.question == 0 && pair.answer == 0)
        return 0;
    return static_cast<CardRef>(newPair(pair)) + 1;
}

// Freed slots are reused, the last freed first, before the table grows.
std::size_t CardList::newPair(TextPair pair) {
    if (m_freePairs.empty()) {
        m_pairs.push_back(pair);
        return m_pairs.size() - 1;
    }
    const std::size_t index = m_freePairs.back();
    m_freePairs.pop_back();
    m_pairs[index] = pair;
    return index;
}

// Returns the index of a pair that the row owns, turning a packed file card or the empty card into
// one first.
std::size_t CardList::ownPair(Row& row) {
    if (row.card != 0 && !isFile(row.card))
        return static_cast<std::size_t>(row.card - 1);
    TextPair pair;
    if (row.card != 0) {
        // The card's two texts become file references of their own, each using the file.
        pair = cardTexts(row.card);
        // The two new uses come before unuse, so the file's count cannot pass through zero and let
        // go of a file the texts still point into.
        if (pair.question != 0)
            use(refOffset(pair.question));
        if (pair.answer != 0)
            use(refOffset(pair.answer));
        unuse(cardPosition(row.card));
    }
    // A pair of two empty texts is no card; make room for one that is about to be filled.
    const std::size_t index = newPair(pair);
    row.card = static_cast<CardRef>(index) + 1;
    return index;
}

// A freed pair is zeroed, which compaction relies on: freed slots must hold only empty references.
void CardList::releaseCard(CardRef card) {
    if (card == 0)
        return;
    if (isFile(card)) {
        unuse(cardPosition(card));
        return;
    }
    const auto index = static_cast<std::size_t>(card - 1);
    TextPair& pair = m_pairs[index];
    release(pair.question);
    release(pair.answer);
    pair = {};
    m_freePairs.push_back(static_cast<std::uint32_t>(index));
}

// Empty text gives kNoText; a plain number below kOtherText is kept as the value itself, and any
// other text is stored in the arena and referenced as kOtherText plus its slot in m_otherTexts.
// "17" gives 17, while "017" or "17a" go to the arena.
CardList::NumberRef CardList::storeNumber(std::string_view text) {
    if (text.empty())
        return kNoText;
    std::uint32_t value;
    if (plainNumber(text, kOtherText, value))
        return value;
    const TextRef ref = store(text);
    std::size_t index;
    if (m_freeOtherTexts.empty()) {
        index = m_otherTexts.size();
        // The limit keeps every text slot's reference below kNoText.
        if (index >= kNoText - kOtherText)
            throw std::length_error("card list number storage exhausted");
        m_otherTexts.push_back(ref);
    } else {
        index = m_freeOtherTexts.back();
        m_freeOtherTexts.pop_back();
        m_otherTexts[index] = ref;
    }
    return kOtherText + static_cast<NumberRef>(index);
}

// Row numbers small enough are kept as values, bigger ones as their decimal text.
CardList::NumberRef CardList::rowNumber(int row) {
    if (row >= 0 && static_cast<NumberRef>(row) < kOtherText)
        return static_cast<NumberRef>(row);
    return storeNumber(std::to_string(row));
}

std::string CardList::numberText(NumberRef ref) const {
    if (ref == kNoText)
        return {};
    if (ref < kOtherText) {
        char digits[16];
        const char* end = std::to_chars(std::begin(digits), std::end(digits), ref).ptr;
        return std::string(digits, static_cast<std::size_t>(end - digits));
    }
    return std::string(arenaText(m_otherTexts[ref - kOtherText]));
}

// Inline values own nothing; a text slot is zeroed, its bytes counted as garbage and its index
// queued for reuse.
void CardList::releaseNumber(NumberRef ref) {
    if (ref == kNoText || ref < kOtherText)
        return;
    const std::size_t index = ref - kOtherText;
    noteGarbage(m_otherTexts[index]);
    m_otherTexts[index] = 0;
    m_freeOtherTexts.push_back(static_cast<std::uint32_t>(index));
}

void CardList::releaseRow(const Row& row) {
    releaseCard(row.card);
    releaseNumber(row.number);
    releaseNumber(row.counter);
}

// A length at or above kLengthMask cannot be encoded in a file reference, so such a text is copied
// into the arena, converted from CP1251 to UTF-8 when needed; the copy counts no use of the file.
CardList::TextRef CardList::fileRef(std::uint64_t position, std::size_t length) {
    if (length == 0)
        return 0;
    if (length < kLengthMask) {
        use(position);
        return fileTextRef(position, length);
    }
    // Too long for a reference: a copy of its own, decoded.
    const Source& source = m_sources[sourceAt(position)];
    const std::string_view bytes =
        source.file->bytes().substr(static_cast<std::size_t>(position - source.base), length);
    return store(source.file->encoding() == TextEncoding::Cp1251 ? cp1251ToUtf8(bytes)
                                                                 : std::string(bytes));
}

// Arena texts are always UTF-8 with no line end; for file texts, lineEnd tells whether CR LF
// follows the text's bytes.
CardList::StoredText CardList::stored(TextRef ref) const {
    if (ref == 0)
        return {};
    if (!isFile(ref))
        return {arenaText(ref), TextEncoding::Utf8, false, nullptr};
    const std::uint64_t position = refOffset(ref);
    const Source& source = m_sources[sourceAt(position)];
    const std::string_view all = source.file->bytes();
    const auto at = static_cast<std::size_t>(position - source.base);
    const auto length = static_cast<std::size_t>(refLength(ref));
    const bool lineEnd = all.substr(at + length, 2) == "\r\n";
    return {all.substr(at, length), source.file->encoding(), lineEnd, source.file.get()};
}

std::string CardList::decoded(TextRef ref) const {
    const StoredText text = stored(ref);
    if (text.encoding == TextEncoding::Cp1251)
        return cp1251ToUtf8(text.bytes);
    return std::string(text.bytes);
}

// Texts shorter than kLongText keep their length in the reference; longer ones get kLongText there
// and their real length in an 8-byte prefix. "abc" stored when the arena holds 100 bytes gives
// (100 << 24) | 3.
CardList::TextRef CardList::store(std::string_view text) {
    if (text.empty())
        return 0;
    const bool isLong = text.size() >= kLongText;
    const std::size_t needed = text.size() + (isLong ? kLongPrefix : 0);
    const std::size_t offset = m_arena.size();
    if (offset > kMaxArenaOffset)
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

// Reads back either form that store writes, taking the prefix in the same byte order it was
// written.
std::string_view CardList::arenaText(TextRef ref) const {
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

// A file reference gives back a use of its file; an arena text is only counted as garbage and
// stays in place until compaction.
void CardList::release(TextRef ref) {
    if (ref == 0)
        return;
    if (isFile(ref))
        unuse(refOffset(ref));
    else
        noteGarbage(ref);
}

// A long text's garbage includes its 8-byte prefix, so m_garbage matches the bytes compaction will
// drop.
void CardList::noteGarbage(TextRef ref) {
    if (ref == 0 || isFile(ref))
        return;
    const std::uint64_t length = refLength(ref);
    if (length != kLongText) {
        m_garbage += static_cast<std::size_t>(length);
        return;
    }
    m_garbage += arenaText(ref).size() + kLongPrefix;
}

// Compaction rebuilds the arena from the live texts only, the non-empty arena references in
// m_pairs and m_otherTexts; freed slots hold 0 and are skipped.
void CardList::compactIfWorthIt() {
    // Side tables with nothing left in them give their memory back.
    if (m_freePairs.size() == m_pairs.size() && !m_pairs.empty()) {
        std::vector<TextPair>().swap(m_pairs);
        std::vector<std::uint32_t>().swap(m_freePairs);
    }
    if (m_freeOtherTexts.size() == m_otherTexts.size() && !m_otherTexts.empty()) {
        std::vector<TextRef>().swap(m_otherTexts);
        std::vector<std::uint32_t>().swap(m_freeOtherTexts);
    }
    const std::size_t live = m_arena.size() - m_garbage;
    // Compacts only when garbage exceeds the live bytes and the arena is over 1 MiB: 3 MiB with 2
    // MiB of garbage qualifies, 3 MiB with 1.5 MiB does not.
    if (m_garbage <= live || m_arena.size() <= kCompactionThreshold)
        return;
    std::string compacted;
    compacted.reserve(live);
    const auto move = [&](TextRef& ref) {
        if (ref == 0 || isFile(ref))
            return;
        const std::string_view text = arenaText(ref);
        const std::uint64_t offset = compacted.size();
        if (refLength(ref) == kLongText) {
            const std::uint64_t length = text.size();
            char prefix[kLongPrefix];
            std::memcpy(prefix, &length, kLongPrefix);
            compacted.append(prefix, kLongPrefix);
        }
        compacted.append(text);
        // The length field is kept, so a long text keeps its kLongText marker along with its newly
        // written prefix.
        ref = (offset << kLengthBits) | refLength(ref);
    };
    for (TextPair& pair : m_pairs) {
        move(pair.question);
        move(pair.answer);
    }
    for (TextRef& ref : m_otherTexts)
        move(ref);
    // swap, not move assignment: moving a short string in would keep the old allocation.
    m_arena.swap(compacted);
    m_garbage = 0;
}

} // namespace lexorin::core
