/*
 * Builds and checks the 45-byte journal header, computes the checksum of both lists, and frames
 * records in a chain of CRC-32s. replayJournal walks the records one by one, checking each frame
 * and the chain, and passes every payload to JournalReplayer::apply. apply applies changes
 * directly and keeps the latest bytes of each state file. Snapshots must come in the order
 * SnapshotBegin, one or more SnapshotRows, then SnapshotEnd. The replayer's m_snapshot carries the
 * rows across those calls, and the live list is replaced only at SnapshotEnd.
 */
#include "core/journal/journal_format.h"

#include "core/journal/journal_payload.h"

#include <climits>
#include <utility>
#include <vector>

namespace lexorin::core {

using journal_detail::listIdOf;
using journal_detail::PayloadReader;

namespace {

// Writes the value low byte first, so 0x01020304 becomes the bytes 04 03 02 01.
void appendU32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>(value >> (8 * i) & 0xFF);
}

// The caller must pass at least four bytes.
std::uint32_t readU32(std::string_view bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= std::uint32_t{static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)])}
                 << (8 * i);
    return value;
}

} // namespace

namespace {

// Writes eight bytes, low half first.
void appendU64(std::string& out, std::uint64_t value) {
    appendU32(out, static_cast<std::uint32_t>(value));
    appendU32(out, static_cast<std::uint32_t>(value >> 32));
}

std::uint64_t readU64(std::string_view bytes) {
    return std::uint64_t{readU32(bytes)} | std::uint64_t{readU32(bytes.substr(4))} << 32;
}

// The header's checksum covers the 41 bytes before it.
constexpr std::size_t kHeaderChecksumAt = kJournalHeaderSize - 4;

} // namespace

// This field order fixes the offsets that readJournalHeader reads back. The version is at byte 8,
// the salt at 12, the flags at 16, the device at 17, the inode at 25, the path checksum at 33, the
// lists checksum at 37, and the header checksum at 41.
std::string journalHeader(const JournalHeader& header) {
    std::string out(kJournalMagic);
    appendU32(out, kJournalVersion);
    appendU32(out, header.salt);
    out += static_cast<char>(header.origin.selfContained ? 1 : 0);
    appendU64(out, header.origin.folderDevice);
    appendU64(out, header.origin.folderInode);
    appendU32(out, header.origin.folderPathChecksum);
    appendU32(out, header.origin.listsChecksum);
    appendU32(out, crc32(out));
    return out;
}

std::optional<JournalHeader> readJournalHeader(std::string_view journal) {
    // The size is checked first, so every fixed offset read below lies inside the journal.
    if (journal.size() < kJournalHeaderSize || journal.substr(0, 8) != kJournalMagic ||
        readU32(journal.substr(8)) != kJournalVersion ||
        readU32(journal.substr(kHeaderChecksumAt)) != crc32(journal.substr(0, kHeaderChecksumAt)))
        return std::nullopt;
    const auto flags = static_cast<std::uint8_t>(journal[16]);
    // Any flag bit other than bit 0 makes the header unreadable.
    if (flags > 1)
        return std::nullopt;
    JournalHeader header;
    header.salt = readU32(journal.substr(12));
    header.origin.selfContained = flags == 1;
    header.origin.folderDevice = readU64(journal.substr(17));
    header.origin.folderInode = readU64(journal.substr(25));
    header.origin.folderPathChecksum = readU32(journal.substr(33));
    header.origin.listsChecksum = readU32(journal.substr(37));
    return header;
}

bool belongsHere(const JournalOrigin& journal, const JournalOrigin& here, std::uint32_t lists) {
    // A match on either the device and inode or the path checksum is enough.
    const bool sameFolder =
        (journal.folderDevice == here.folderDevice && journal.folderInode == here.folderInode) ||
        journal.folderPathChecksum == here.folderPathChecksum;
    return sameFolder && (journal.selfContained || journal.listsChecksum == lists);
}

std::uint32_t listsChecksum(const CardList& toLearn, const CardList& learnt) {
    std::uint32_t crc = 0;
    std::string length;
    for (const CardList* list : {&toLearn, &learnt}) {
        length.clear();
        // Each list's row count and each cell's length go in before the cell's bytes. Because of
        // that, cells "ab","c" and "a","bc" give different sums.
        appendU32(length, static_cast<std::uint32_t>(list->rowCount()));
        crc = crc32(length, crc);
        for (int row = 0; row < list->rowCount(); ++row)
            for (int c = 0; c < kColumnCount; ++c) {
                const std::string cell = list->cell(c, row);
                length.clear();
                appendU32(length, static_cast<std::uint32_t>(cell.size()));
                crc = crc32(cell, crc32(length, crc));
            }
    }
    return crc;
}

RecordChain::RecordChain(const JournalHeader& header)
    : m_last(readU32(std::string_view(journalHeader(header)).substr(kHeaderChecksumAt))) {}

void RecordChain::append(std::string& out, RecordKind kind, std::string_view payload) {
    const std::size_t start = out.size();
    appendU32(out, static_cast<std::uint32_t>(payload.size()));
    out += static_cast<char>(kind);
    out += payload;
    // The CRC covers the length, kind and payload, continuing from the previous record's CRC. The
    // salt in the header makes the first seed differ from one journal to the next.
    m_last = crc32(std::string_view(out).substr(start), m_last);
    appendU32(out, m_last);
}

namespace journal_detail {

void appendVarint(std::string& out, std::uint64_t value) {
    // Seven bits are written per byte, low bits first, with the high bit set on every byte but the
    // last. For example, 300 becomes 0xAC 0x02.
    while (value >= 0x80) {
        out += static_cast<char>((value & 0x7F) | 0x80);
        value >>= 7;
    }
    out += static_cast<char>(value);
}

void appendText(std::string& out, std::string_view text) {
    appendVarint(out, text.size());
    out += text;
}

void appendCellText(std::string& out, const CardList& list, Column column, int row) {
    appendText(out, list.cell(column, row));
}

} // namespace journal_detail

// No length is written, because the record's own length marks where the bytes end.
std::string encodeStateFilePayload(StateFileId id, std::string_view bytes) {
    std::string out;
    out.reserve(1 + bytes.size());
    out += static_cast<char>(id);
    out += bytes;
    return out;
}

bool JournalReplayer::applySnapshotRows(std::string_view payload) {
    PayloadReader in(payload);
    std::uint8_t list = 0;
    ListId id{};
    std::uint64_t count = 0;
    // The row count may never exceed the rows still missing from the count given by SnapshotBegin.
    if (!in.byte(list) || !listIdOf(list, id) || id != m_snapshot->list || !in.varint(count) ||
        count == 0 || count > m_snapshot->rows - m_snapshot->filled)
        return false;
    // Every row takes at least four bytes, so a count the payload cannot hold is damage before
    // any row is read.
    if (count > in.rest().size() / 4)
        return false;
    // Rows are read whole before any is kept, so that a damaged record changes nothing.
    std::vector<std::array<std::string_view, kColumnCount>> rows(static_cast<std::size_t>(count));
    for (auto& cells : rows)
        for (std::string_view& cell : cells)
            if (!in.text(cell))
                return false;
    if (!in.atEnd())
        return false;
    CardList& gathered = m_snapshot->gathered;
    for (const auto& cells : rows) {
        // The first row goes into row 0 of the fresh list with setCell. Every later row is
        // appended.
        if (m_snapshot->filled == 0) {
            for (int c = 0; c < kColumnCount; ++c)
                gathered.setCell(c, 0, cells[static_cast<std::size_t>(c)]);
        } else {
            gathered.appendRow(cells[0], cells[1], cells[2], cells[3]);
        }
        ++m_snapshot->filled;
    }
    return true;
}

bool JournalReplayer::apply(RecordKind kind, std::string_view payload) {
    // A snapshot's records come one after the other; anything else inside one is damage.
    if (m_snapshot && kind != RecordKind::SnapshotRows && kind != RecordKind::SnapshotEnd)
        return false;
    switch (kind) {
    case RecordKind::Change:
        return applyChange(payload);
    case RecordKind::SnapshotBegin: {
        PayloadReader in(payload);
        std::uint8_t list = 0;
        ListId id{};
        std::uint64_t rows = 0;
        if (!in.byte(list) || !listIdOf(list, id) || !in.varint(rows) || rows == 0 ||
            rows > INT_MAX || !in.atEnd())
            return false;
        // Rows are gathered into a fresh list, and the live lists stay untouched until
        // SnapshotEnd.
        m_snapshot.emplace(Snapshot{id, rows, CardList{}});
        return true;
    }
    case RecordKind::SnapshotRows:
        return m_snapshot && applySnapshotRows(payload);
    case RecordKind::SnapshotEnd: {
        // The end record must be exactly one byte naming the same list, and every declared row
        // must have been filled.
        if (!m_snapshot || payload.size() != 1 ||
            static_cast<std::uint8_t>(payload[0]) != static_cast<std::uint8_t>(m_snapshot->list) ||
            m_snapshot->filled != m_snapshot->rows)
            return false;
        // The gathered list replaces the whole list in a single move.
        listOf(m_toLearn, m_learnt, m_snapshot->list) = std::move(m_snapshot->gathered);
        m_snapshot.reset();
        return true;
    }
    case RecordKind::StateFile: {
        // Because the empty case is refused first, size() - 1 cannot wrap.
        if (payload.empty() || static_cast<std::uint8_t>(payload[0]) >= kStateFileCount ||
            payload.size() - 1 > kMaxStateFileBytes)
            return false;
        // A later record for the same file replaces any earlier one.
        m_stateFiles[static_cast<std::uint8_t>(payload[0])] = std::string(payload.substr(1));
        return true;
    }
    }
    return false;
}

ReplayResult replayJournal(std::string_view journal, CardList& toLearn, CardList& learnt,
                           StateFileBytes& stateFiles) {
    ReplayResult result;
    if (!readJournalHeader(journal)) {
        result.end = ReplayEnd::Foreign;
        return result;
    }
    JournalReplayer replayer(toLearn, learnt, stateFiles);
    // The chain is seeded with the header's checksum, which matches what the RecordChain
    // constructor computes.
    std::uint32_t chain = readU32(journal.substr(kHeaderChecksumAt));
    std::size_t at = kJournalHeaderSize;
    result.goodBytes = at;
    while (at < journal.size()) {
        const std::string_view rest = journal.substr(at);
        // Fewer than nine bytes cannot hold even an empty record, so the journal was cut off while
        // that record was being written.
        if (rest.size() < kRecordOverhead) {
            result.end = ReplayEnd::Torn;
            return result;
        }
        const std::uint32_t length = readU32(rest);
        // The length is checked before the torn test, so an impossible length counts as damage
        // even at the end of the file.
        if (length > kMaxRecordPayload) {
            result.end = ReplayEnd::Damaged;
            return result;
        }
        if (rest.size() - kRecordOverhead < length) {
            result.end = ReplayEnd::Torn;
            return result;
        }
        // The framed part is the length, kind and payload. For example, a length of 6 gives 11
        // framed bytes, then a four-byte checksum, for a 15-byte record.
        const std::string_view framed = rest.substr(0, 5 + std::size_t{length});
        chain = crc32(framed, chain);
        if (readU32(rest.substr(framed.size())) != chain) {
            result.end = ReplayEnd::Damaged;
            return result;
        }
        const auto kind = static_cast<RecordKind>(framed[4]);
        // The kind byte is not checked here; for a value it does not know, apply's switch returns
        // false.
        if (!replayer.apply(kind, framed.substr(5))) {
            result.end = ReplayEnd::Damaged;
            return result;
        }
        at += kRecordOverhead + length;
        ++result.records;
        // goodBytes does not advance inside a snapshot, so it never ends partway through one.
        if (!replayer.inSnapshot())
            result.goodBytes = at;
    }
    // A snapshot without its end: the journal stopped in the middle of writing it.
    if (replayer.inSnapshot())
        result.end = ReplayEnd::Torn;
    return result;
}

} // namespace lexorin::core
