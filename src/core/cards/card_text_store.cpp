// The card list's text store: the adopted file buffers and the packed references into them, the
// side tables of cards, numbers and other texts, and the append-only arena with its compaction.
#include "core/cards/card_list.h"

#include "core/cards/card_refs.h"
#include "core/text/cp1251.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <utility>

namespace lexorin::core {

using namespace card_refs;

// ---------------------------------------------------------------------------------------------
// Loading from files

CardList::FileHandle CardList::adoptFile(std::shared_ptr<const FileText> file) {
    // Adopting the same file again gives back the handle it already has, since sourceFor looks
    // among the existing sources first; the handle is the source's index in m_sources.
    return sourceFor(file);
}

void CardList::appendFileCard(FileHandle file, std::size_t questionAt, std::size_t questionLength,
                              bool crlf, std::size_t answerLength) {
    // Sources lie one after another in a single position space, so only the last one can grow;
    // growing an earlier one would run into the base of the next. For example, a last source with
    // base 1000 and size 50 that takes a card at 40 with a 5-byte question and a 10-byte answer
    // reaches 57 and grows to that size.
    Source& source = m_sources[file];
    // The file may still be growing as it is read: the last file adopted takes the room.
    const std::uint64_t reach = questionAt + questionLength + 2 + answerLength;
    if (reach > source.size) {
        if (&source != &m_sources.back() || source.base + reach > kFileSpace)
            throw std::length_error("card list file space exhausted");
        source.size = reach;
    }
    const std::uint64_t position = source.base + questionAt;
    Row row;
    // The card's number is the index the row is about to take, kept inline while it is below
    // kOtherText.
    row.number = rowNumber(rowCount());
    // When both lengths fit the packed form, the whole card is one reference into the file and
    // takes a single use of the source. Otherwise it becomes a pair of two file references, each
    // of which takes its own use through fileRef.
    if (questionLength <= kCardLengthMask && answerLength <= kCardLengthMask) {
        row.card = kFileBit | (crlf ? kCrlfBit : 0) | (position << kCardPositionShift) |
                   (std::uint64_t{questionLength} << kCardLengthBits) | answerLength;
        ++source.uses;
    } else {
        // The answer begins after the question's line end, which is two bytes for CR LF and one
        // otherwise.
        const std::uint64_t answerAt = position + questionLength + (crlf ? 2 : 1);
        row.card = pairCard({fileRef(position, questionLength), fileRef(answerAt, answerLength)});
    }
    m_rows.push_back(row);
}

// Only a source that no card uses loses its file. trimSources then drops only empty sources at the
// end, so an emptied source in the middle keeps its slot and base, and the positions of later
// sources stay valid.
void CardList::releaseFileIfUnused(FileHandle file) {
    if (file < m_sources.size() && m_sources[file].uses == 0 && m_sources[file].file) {
        m_sources[file].file.reset();
        trimSources();
    }
}

// Bases ascend because each new source is placed at the end of the space. upper_bound finds the
// first source whose base lies beyond the position, and the one before it holds the position. For
// example, with bases 0, 100 and 250, position 120 stops at index 2 and gives source 1.
std::size_t CardList::sourceAt(std::uint64_t position) const {
    if (m_sources.size() == 1)
        return 0;
    const auto after =
        std::upper_bound(m_sources.begin(), m_sources.end(), position,
                         [](std::uint64_t p, const Source& s) { return p < s.base; });
    return static_cast<std::size_t>(after - m_sources.begin()) - 1;
}

// Each packed card or file text reference counts as one use of the source that holds its position.
void CardList::use(std::uint64_t position) {
    ++m_sources[sourceAt(position)].uses;
}

void CardList::unuse(std::uint64_t position) {
    Source& source = m_sources[sourceAt(position)];
    // At zero the file is let go. Its slot stays until every source after it is empty as well.
    if (--source.uses == 0) {
        source.file.reset();
        trimSources();
    }
}

// A file not yet known is appended at the current end of the space with the size it has now. Later
// cards may still grow it while it is the last source.
std::size_t CardList::sourceFor(const std::shared_ptr<const FileText>& file) {
    // Rows taken from another list in order mostly come from the file the row before came from.
    if (m_lastSource < m_sources.size() && m_sources[m_lastSource].file == file)
        return m_lastSource;
    for (std::size_t i = 0; i < m_sources.size(); ++i) {
        if (m_sources[i].file == file)
            return m_lastSource = i;
    }
    // A file that is new to this list is placed after the last source; the check below throws if
    // its size would run past kFileSpace.
    const std::uint64_t size = file->bytes().size();
    const auto end = [this] {
        return m_sources.empty() ? 0 : m_sources.back().base + m_sources.back().size;
    };
    if (end() + size > kFileSpace)
        throw std::length_error("card list file space exhausted");
    m_sources.push_back({end(), size, file, 0});
    return m_lastSource = m_sources.size() - 1;
}

void CardList::trimSources() {
    // This shrinks the space only from its end, so a later adopted file can reuse the positions of
    // sources popped here.
    while (!m_sources.empty() && !m_sources.back().file)
        m_sources.pop_back();
}

// A pair card is rebuilt from its two imported texts. A file card keeps all its bits except the
// position, which moves from their base to ours. For example, position 530 in a source with base
// 500 becomes 30 when our copy of that file has base 0. The card takes one use of our source.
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
    return withCardPosition(card, ours.base + (position - theirs.base));
}

// An arena text is copied into our arena. A file text gets a new reference through fileRef, which
// counts a use and, for a long text, takes a side-table entry of its own.
CardList::TextRef CardList::importText(const CardList& from, TextRef ref) {
    if (ref == 0)
        return 0;
    if (!isFile(ref))
        return store(from.arenaText(ref));
    const std::uint64_t position = from.filePosition(ref);
    const Source& theirs = from.m_sources[from.sourceAt(position)];
    const std::uint64_t base = m_sources[sourceFor(theirs.file)].base;
    return fileRef(base + (position - theirs.base), from.fileLength(ref));
}

// ---------------------------------------------------------------------------------------------
// Cards, numbers and texts

CardList::TextPair CardList::cardTexts(CardRef card) const {
    // The texts of a packed card are made with fileTextRef rather than fileRef, so no use is
    // counted for them here; a caller that keeps them must add the uses itself, as ownPair does.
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

// Zero means no card, so a pair's index is stored plus one. Two empty texts give no card and take
// no slot.
CardList::CardRef CardList::pairCard(TextPair pair) {
    if (pair.question == 0 && pair.answer == 0)
        return 0;
    return static_cast<CardRef>(newPair(pair)) + 1;
}

// Freed slots are reused, the most recently freed one first, before the table grows.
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

// The card is turned into a pair so that each text can be changed on its own. The two texts take
// their uses before the card gives up its own, so that the source's count cannot reach zero and
// drop the file in between.
std::size_t CardList::ownPair(Row& row) {
    if (row.card != 0 && !isFile(row.card))
        return static_cast<std::size_t>(row.card - 1);
    TextPair pair;
    if (row.card != 0) {
        // The card's two texts become file references of their own, each using the file.
        pair = cardTexts(row.card);
        if (pair.question != 0)
            use(filePosition(pair.question));
        if (pair.answer != 0)
            use(filePosition(pair.answer));
        unuse(cardPosition(row.card));
    }
    // A pair of two empty texts is no card; make room for one that is about to be filled.
    const std::size_t index = newPair(pair);
    row.card = static_cast<CardRef>(index) + 1;
    return index;
}

// A file card gives back its one use. A pair gives back both texts, and its cleared slot goes on
// the free list for newPair.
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

// Numbers below kOtherText are stored as their value. Any other text goes to the arena, and the
// reference becomes kOtherText plus its index in m_otherTexts; kNoText stands for the empty
// number.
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
        // The index must stay below kNoText - kOtherText so that the reference never reaches
        // kNoText.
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

// A negative row, or one at or above kOtherText, is kept as its decimal text instead.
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

// Inline numbers own nothing. The arena bytes of a text number are only counted as garbage, and
// its slot is freed for reuse.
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

// An empty text is reference 0 and takes no use.
CardList::TextRef CardList::fileRef(std::uint64_t position, std::size_t length) {
    if (length == 0)
        return 0;
    TextRef ref;
    if (length < kLongText) {
        ref = fileTextRef(position, length);
    } else {
        // Too long for the reference itself, the span is kept in a side table; the text stays in
        // the file all the same. (A copy taken now could miss bytes not yet in a file that is
        // still being filled, or decode them before the file's encoding is known.)
        std::size_t index;
        if (m_freeLongFileTexts.empty()) {
            index = m_longFileTexts.size();
            m_longFileTexts.push_back({position, length});
        } else {
            index = m_freeLongFileTexts.back();
            m_freeLongFileTexts.pop_back();
            m_longFileTexts[index] = {position, length};
        }
        ref = fileTextRef(index, kLongText);
    }
    // Each file text reference, short or long, counts one use of its source.
    use(position);
    return ref;
}

std::uint64_t CardList::filePosition(TextRef ref) const {
    // For a long file text, the offset field holds an index into m_longFileTexts.
    return refLength(ref) == kLongText ? m_longFileTexts[refOffset(ref)].position : refOffset(ref);
}

std::size_t CardList::fileLength(TextRef ref) const {
    return static_cast<std::size_t>(
        refLength(ref) == kLongText ? m_longFileTexts[refOffset(ref)].length : refLength(ref));
}

CardList::StoredText CardList::stored(TextRef ref) const {
    if (ref == 0)
        return {};
    if (!isFile(ref))
        return {arenaText(ref), TextEncoding::Utf8, false, nullptr};
    const std::uint64_t position = filePosition(ref);
    const Source& source = m_sources[sourceAt(position)];
    const std::string_view all = source.file->bytes();
    const auto at = static_cast<std::size_t>(position - source.base);
    const std::size_t length = fileLength(ref);
    // The check keeps the start within the bytes. At the very end, substr gives fewer than two
    // bytes, and lineEnd is then false.
    const bool lineEnd = at + length <= all.size() && all.substr(at + length, 2) == "\r\n";
    return {all.substr(at, length), source.file->encoding(), lineEnd, source.file.get()};
}

std::string CardList::decoded(TextRef ref) const {
    const StoredText text = stored(ref);
    if (text.encoding == TextEncoding::Cp1251)
        return cp1251ToUtf8(text.bytes);
    return std::string(text.bytes);
}

// Each reference packs the arena offset above kLengthBits, with the length below it. A long text
// stores kLongText as its length and puts its real length in a kLongPrefix-byte prefix in front of
// the text.
CardList::TextRef CardList::store(std::string_view text) {
    if (text.empty())
        return 0;
    const bool isLong = text.size() >= kLongText;
    const std::size_t needed = text.size() + (isLong ? kLongPrefix : 0);
    const std::size_t offset = m_arena.size();
    // The offset is checked before anything is appended, so a failing call leaves the arena
    // unchanged.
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
    // After reserve the view is pointed again at the same offset in the arena's new storage.
    if (aliased)
        text = std::string_view(m_arena.data() + aliasOffset, text.size());

    if (isLong) {
        const std::uint64_t length = text.size();
        char prefix[kLongPrefix];
        // The prefix holds the bytes of a std::uint64_t in the machine's own byte order; arenaText
        // reads it back the same way.
        std::memcpy(prefix, &length, kLongPrefix);
        m_arena.append(prefix, kLongPrefix);
        m_arena.append(text);
        return (std::uint64_t{offset} << kLengthBits) | kLongText;
    }
    m_arena.append(text);
    return (std::uint64_t{offset} << kLengthBits) | text.size();
}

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

// An arena text keeps its bytes until compaction and is only counted as garbage. A file text gives
// back its use, and a long one also frees its side-table entry.
void CardList::release(TextRef ref) {
    if (ref == 0)
        return;
    if (!isFile(ref)) {
        noteGarbage(ref);
        return;
    }
    unuse(filePosition(ref));
    if (refLength(ref) == kLongText) {
        const auto index = static_cast<std::size_t>(refOffset(ref));
        m_longFileTexts[index] = {};
        m_freeLongFileTexts.push_back(static_cast<std::uint32_t>(index));
    }
}

void CardList::noteGarbage(TextRef ref) {
    if (ref == 0 || isFile(ref))
        return;
    const std::uint64_t length = refLength(ref);
    if (length != kLongText) {
        m_garbage += static_cast<std::size_t>(length);
        return;
    }
    // A long text's prefix is counted too, matching what store appended for it.
    m_garbage += arenaText(ref).size() + kLongPrefix;
}

// A side table is let go only when every one of its slots is on the free list.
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
    if (m_freeLongFileTexts.size() == m_longFileTexts.size() && !m_longFileTexts.empty()) {
        std::vector<LongFileText>().swap(m_longFileTexts);
        std::vector<std::uint32_t>().swap(m_freeLongFileTexts);
    }
    const std::size_t live = m_arena.size() - m_garbage;
    // Compaction runs only when garbage outweighs live bytes and the arena is larger than
    // kCompactionThreshold. For example, a 10 MB arena holding 6 MB of garbage is rewritten to 4
    // MB.
    if (m_garbage <= live || m_arena.size() <= kCompactionThreshold)
        return;
    std::string compacted;
    compacted.reserve(live);
    // Each arena reference is rewritten to its new offset and keeps its length field, including
    // the kLongText marker; freed slots hold 0 and are skipped.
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
