#pragma once

#include "core/cards/card_list.h"
#include "core/cards/list_change.h"
#include "core/files/crc32.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lexorin::core {

// The crash journal's bytes: a header, then records. It holds what changed since the state files
// were last written, so that a run that ends without closing (a crash, a kill, a power cut) can
// be taken up again from the state files and the journal.
//
// Header (45 bytes): the 8 bytes "LXJOURNL", the format version (4 bytes LE), a random salt
// (4 bytes), flags (1 byte: bit 0 set when the journal begins with snapshots of both lists and
// so needs no lists under it), the state folder's device and inode (8 bytes LE each), the
// CRC-32 of the folder's path, the checksum of the lists the journal was started over (4 bytes;
// 0 when it begins with snapshots), and the CRC-32 of the header's bytes before it (4 bytes).
// Record: payload length (4 bytes LE), kind (1 byte), payload, then a CRC-32 of length, kind and
// payload that continues from the checksum before it: the previous record's, or the header's
// for the first. A record left out, one moved, or one from another journal (whose salt differs)
// breaks the chain and reads as damage. Integers inside payloads are LEB128 varints unless said
// otherwise.
//
//   Change         list change: kind, list, row (varint), [ReturnCard, RetireAt: learnt row],
//                  column, place, [Mix: 4 x 8 bytes LE of the generator state], text count
//                  (0..4), each text as length + bytes
//   SnapshotBegin  list, row count: the rows of that list follow, replacing it at SnapshotEnd
//   SnapshotRows   list, rows in this record, each row four texts (length + bytes)
//   SnapshotEnd    list
//   StateFile      which state file (StateFileId), then its bytes as the close would write them
//
// A journal is hostile input: a record cut short at the end (a crash while writing it) is
// ignored; a record that is damaged (bad checksum, impossible length, unknown kind, values out
// of range for the lists as they are then) ends the replay, with everything before it applied.

inline constexpr std::string_view kJournalMagic = "LXJOURNL";
inline constexpr std::uint32_t kJournalVersion = 2;
inline constexpr std::size_t kJournalHeaderSize = 45;
// Length, kind and checksum around every payload.
inline constexpr std::size_t kRecordOverhead = 9;
// No record the writer makes comes near this; a longer one is damage.
inline constexpr std::size_t kMaxRecordPayload = std::size_t{1} << 30;
// The state files' records are small; a longer one is damage.
inline constexpr std::size_t kMaxStateFileBytes = 64 * 1024;

enum class RecordKind : std::uint8_t {
    Change = 1,
    SnapshotBegin = 2,
    SnapshotRows = 3,
    SnapshotEnd = 4,
    StateFile = 5,
};

// The state files that storeState writes besides the lists; the journal names them by number,
// never by a path. A number once given keeps its file: a journal written before a file was added
// reads as it did, holding none of that file's records.
enum class StateFileId : std::uint8_t { Settings = 0, Position = 1, Folders = 2, Speech = 3 };
inline constexpr std::size_t kStateFileCount = 4;
using StateFileBytes = std::array<std::optional<std::string>, kStateFileCount>;

// Where a journal belongs: the state folder it was written in, and what it rests on there. The
// folder is the same when its device and inode are, or its path is: a folder moved keeps the
// first, and a disk whose device or inode numbers are given anew at each mount (a removable
// one, a FAT file system) keeps the second.
struct JournalOrigin {
    std::uint64_t folderDevice = 0;
    std::uint64_t folderInode = 0;
    std::uint32_t folderPathChecksum = 0;
    // It begins with snapshots of both lists: the list files under it do not matter.
    bool selfContained = false;
    // listsChecksum of the lists it was started over (0 when self-contained).
    std::uint32_t listsChecksum = 0;
    bool operator==(const JournalOrigin&) const = default;
};

struct JournalHeader {
    std::uint32_t salt = 0;
    JournalOrigin origin;
};

std::string journalHeader(const JournalHeader& header);
// The header of these bytes; none when they do not begin with a whole, undamaged header of
// this format and version.
std::optional<JournalHeader> readJournalHeader(std::string_view journal);
// A checksum of every cell of both lists (row 0 too), as a journal's base is checked with.
std::uint32_t listsChecksum(const CardList& toLearn, const CardList& learnt);
// Whether a journal of `journal`'s origin may be replayed in the folder `here` (its device, inode
// and path checksum) over lists of this checksum.
bool belongsHere(const JournalOrigin& journal, const JournalOrigin& here, std::uint32_t lists);

// Frames records one after the other, each checksum continuing from the one before.
class RecordChain {
public:
    // The chain of the journal that begins with this header.
    explicit RecordChain(const JournalHeader& header);
    // Appends one framed record to out.
    void append(std::string& out, RecordKind kind, std::string_view payload);

private:
    std::uint32_t m_last;
};

// Payloads. A change that is not made again from a few bytes (rows replaced, appended or put in
// another order, a shuffle whose draws cannot be drawn again) has none: its list travels as a
// snapshot.
std::optional<std::string> encodeChangePayload(const ListChange& change);
std::string encodeStateFilePayload(StateFileId id, std::string_view bytes);
// Appends the records of a snapshot of `list` (every row, all four cells, row 0 too), with
// rows grouped into records of about chunkBytes; `emit` is called whenever out has grown past
// chunkBytes, so that a long list streams out instead of being held whole.
template <class Emit>
void appendSnapshot(std::string& out, RecordChain& chain, ListId id, const CardList& list,
                    Emit&& emit, std::size_t chunkBytes = 256 * 1024);

// What a replay found.
enum class ReplayEnd {
    Clean,     // every record applied
    Torn,      // the last record was cut short and was ignored
    Damaged,   // a damaged record ended the replay
    Foreign,   // not a journal of this format and version: nothing applied
    Elsewhere, // a journal of another folder, or over other lists: nothing applied
};

struct ReplayResult {
    ReplayEnd end = ReplayEnd::Clean;
    // Records applied (snapshot records count one each).
    std::size_t records = 0;
    // The bytes up to the end of the last record applied.
    std::size_t goodBytes = 0;
};

// Applies the journal's records to the lists and keeps the last bytes of each state file it
// holds. The lists may be changed even when the result is not Clean (by the records before).
ReplayResult replayJournal(std::string_view journal, CardList& toLearn, CardList& learnt,
                           StateFileBytes& stateFiles);

// Applies records one by one; for the writer, which keeps its own copy of the lists this way.
class JournalReplayer {
public:
    JournalReplayer(CardList& toLearn, CardList& learnt, StateFileBytes& stateFiles)
        : m_toLearn(toLearn), m_learnt(learnt), m_stateFiles(stateFiles) {}
    // Applies one record's payload; false (and no change) when it is damaged.
    bool apply(RecordKind kind, std::string_view payload);
    // True while a snapshot's rows are being gathered.
    bool inSnapshot() const noexcept { return m_snapshot.has_value(); }

private:
    bool applyChange(std::string_view payload);
    bool applySnapshotRows(std::string_view payload);
    CardList& m_toLearn;
    CardList& m_learnt;
    StateFileBytes& m_stateFiles;
    struct Snapshot {
        ListId list;
        std::uint64_t rows;
        CardList gathered;
        std::uint64_t filled = 0;
    };
    std::optional<Snapshot> m_snapshot;
};

// Reads a change payload into change, whose texts are views of payload; false when damaged.
bool decodeChangePayload(std::string_view payload, ListChange& change);

// ---- Template definitions

namespace journal_detail {
void appendVarint(std::string& out, std::uint64_t value);
void appendText(std::string& out, std::string_view text);
void appendCellText(std::string& out, const CardList& list, Column column, int row);
} // namespace journal_detail

template <class Emit>
void appendSnapshot(std::string& out, RecordChain& chain, ListId id, const CardList& list,
                    Emit&& emit, std::size_t chunkBytes) {
    using namespace journal_detail;
    std::string payload;
    payload += static_cast<char>(id);
    appendVarint(payload, static_cast<std::uint64_t>(list.rowCount()));
    chain.append(out, RecordKind::SnapshotBegin, payload);
    int row = 0;
    while (row < list.rowCount()) {
        std::string rows;
        std::uint64_t count = 0;
        for (; row < list.rowCount() && rows.size() < chunkBytes; ++row, ++count)
            for (int c = 0; c < kColumnCount; ++c)
                appendCellText(rows, list, static_cast<Column>(c), row);
        payload.clear();
        payload += static_cast<char>(id);
        appendVarint(payload, count);
        payload += rows;
        chain.append(out, RecordKind::SnapshotRows, payload);
        if (out.size() >= chunkBytes)
            emit(out);
    }
    payload.assign(1, static_cast<char>(id));
    chain.append(out, RecordKind::SnapshotEnd, payload);
}

} // namespace lexorin::core
