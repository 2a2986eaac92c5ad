/*
 * Tests the crash journal's round trip: each kind of record the JournalWriter writes, replayed
 * from its file onto the start lists, must give the lists as they were changed directly. A journal
 * of three records, built by hand with the header and record chain, is cut or damaged so that each
 * test can check that a replay stops at the first bad record, with the records before it applied.
 * File tests cover journals that are not this format's, links at the journal's names and a folder
 * with no journal. Writer tests cover writing nothing while nothing changes, remove(), the waits
 * of the writer's thread and starting with snapshots. A seeded random property test, with limits
 * small enough that new journals start, checks that replay gives the same lists.
 */
#include "core/cards/list_change.h"
#include "core/cards/random_source.h"
#include "core/journal/journal_format.h"
#include "core/journal/journal_writer.h"

#include "journal_lists.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace lexorin::core {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;
using namespace journal_testing;

// ---- Every kind of record, written by the writer and replayed from the file

struct RecordCase {
    const char* name;
    // Changes the test's lists and tells the writer of the same change, so the lists it leaves are
    // what the replay must give.
    std::function<void(Lists&, JournalWriter&)> make;
};

const RecordCase kRecordCases[] = {
    {"SetCellQuestion",
     [](Lists& l, JournalWriter& w) {
         made(l, w, change::SetCell{ListId::ToLearn, Column::Question, 2, "новый вопрос"});
     }},
    {"SetCellCounterOfLearnt",
     [](Lists& l, JournalWriter& w) {
         made(l, w, change::SetCell{ListId::Learnt, Column::Counter, 1, "7"});
     }},
    {"SetCellHeaderToEmpty",
     [](Lists& l, JournalWriter& w) {
         // An empty text is written too; the replay must give the cell as empty.
         made(l, w, change::SetCell{ListId::ToLearn, Column::Answer, 0, ""});
     }},
    {"AddCardAtTop",
     [](Lists& l, JournalWriter& w) {
         made(l, w, change::AddCard{AddPlace::Top, "вверх", "up"});
     }},
    {"AddCardAtEnd",
     [](Lists& l, JournalWriter& w) {
         made(l, w, change::AddCard{AddPlace::End, "down", "вниз"});
     }},
    {"DeleteRow",
     [](Lists& l, JournalWriter& w) {
         made(l, w, change::DeleteRow{ListId::Learnt, 2});
     }},
    {"InsertRowAtEnd",
     [](Lists& l, JournalWriter& w) {
         made(l, w, change::InsertRow{ListId::ToLearn, 7, {"N", "Q", "A", "C"}});
     }},
    {"RemoveCard",
     [](Lists& l, JournalWriter& w) {
         made(l, w, change::RemoveCard{ListId::ToLearn, 3});
     }},
    {"Truncate",
     [](Lists& l, JournalWriter& w) {
         made(l, w, change::Truncate{ListId::ToLearn, 4, {}});
     }},
    {"Clear",
     [](Lists& l, JournalWriter& w) {
         made(l, w, change::Clear{ListId::Learnt, {}});
     }},
    {"Mix",
     [](Lists& l, JournalWriter& w) {
         made(l, w,
              change::Mix{
                  std::array<std::uint64_t, 4>{1, 0xFFFFFFFFFFFFFFFFull, 3, 0x8000000000000000ull},
                  nullptr});
     }},
    {"MoveBack", [](Lists& l, JournalWriter& w) { made(l, w, change::MoveBack{}); }},
    {"Retire", [](Lists& l, JournalWriter& w) { made(l, w, change::Retire{6}); }},
    {"RetireAtALearntRow",
     [](Lists& l, JournalWriter& w) {
         made(l, w, change::Retire{4, 2});
     }},
    {"ReturnCard",
     [](Lists& l, JournalWriter& w) {
         made(l, w, change::ReturnCard{2, 3, {"n", "вопрос", "answer", "4"}});
     }},
    {"MixWithoutState",
     [](Lists& l, JournalWriter& w) {
         // No state words are given here; the draws come from BulkRandom, and the replay must
         // still give the same order of rows.
         BulkRandom draws({5, 6, 7, 8});
         made(l, w, change::Mix{std::nullopt, &draws});
     }},
    {"Permute",
     [](Lists& l, JournalWriter& w) {
         // The rows from the last down to row 2, so the permutation reverses them: with six rows,
         // from = {5, 4, 3, 2}.
         std::vector<int> from;
         for (int row = l.toLearn.rowCount() - 1; row >= 2; --row)
             from.push_back(row);
         made(l, w, change::Permute{2, std::move(from), false});
     }},
    {"AppendNumbered",
     [](Lists& l, JournalWriter& w) {
         made(l, w, change::Append{listOfCards(5, "a"), 1, true});
     }},
    {"ReplaceLearnt",
     [](Lists& l, JournalWriter& w) {
         // A whole list is replaced and given to the writer as it stands, not as a change on the
         // rows before it.
         l.learnt = listOfCards(40, "r");
         w.replaceList(ListId::Learnt, l.learnt);
     }},
    {"ReplaceWithEmptyList",
     [](Lists& l, JournalWriter& w) {
         // An empty list must replay as empty, not as the start list it replaced.
         l.toLearn = CardList();
         w.replaceList(ListId::ToLearn, l.toLearn);
     }},
    {"StateFiles",
     [](Lists& l, JournalWriter& w) {
         // Long contents, line breaks and bytes above 0x7F must each come back byte for byte, for
         // three of the ids.
         l.states[0] = std::string(1168, '\1');
         l.states[2] = std::string("C:\\dir\r\n/home/u\r\n");
         l.states[3] = std::string("LXSP\x01\x02\x2F\x31\x2A\x83");
         w.stateFile(StateFileId::Settings, *l.states[0]);
         w.stateFile(StateFileId::Folders, *l.states[2]);
         w.stateFile(StateFileId::Speech, *l.states[3]);
     }},
};

class JournalRecordTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(JournalRecordTest, writtenAndReplayed_givesTheListsAsChanged) {
    const TempDir dir;
    Lists lists;
    const Lists start;
    {
        // Not started with snapshots, so the journal holds only changes and must be replayed over
        // the same start lists.
        JournalWriter writer(dir.path(), start.toLearn, start.learnt, start.states, false, fast());
        GetParam().make(lists, writer);
        // A change after it shows that the record left the lists as the next one needs them.
        made(lists, writer, change::SetCell{ListId::ToLearn, Column::Counter, 0, "после"});
        // Ends the batch so the records reach the file before the writer is destroyed at the
        // closing brace.
        writer.flush();
    }
    JournalFound found;
    // Replayed over start, not over lists, so only the journal's records can make the two equal.
    const Lists again = replayed(dir, start, &found);
    EXPECT_TRUE(found.present);
    EXPECT_EQ(found.result.end, ReplayEnd::Clean);
    expectSameLists(again, lists);
}

INSTANTIATE_TEST_SUITE_P(EveryRecord, JournalRecordTest, ::testing::ValuesIn(kRecordCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Damage

// A journal of three changes on the start lists, made by hand, and the lists after each.
struct ThreeChanges {
    // The header followed by the three records, as a file would hold them.
    std::string bytes;
    std::vector<std::size_t> recordStarts;
    // The chain as each record begins, and the record's bytes.
    std::vector<RecordChain> chains;
    std::vector<std::string> records;
    std::vector<Lists> after;

    // The salt is part of the header the chain starts from; ThreeChanges(8) gives records that do
    // not chain into a journal with salt 7.
    explicit ThreeChanges(std::uint32_t salt = 7) {
        const JournalHeader header{salt, JournalOrigin{}};
        bytes = journalHeader(header);
        RecordChain chain(header);
        Lists lists;
        const auto add = [&](ListChange c) {
            // Offset and chain are taken before the record is appended, so a damage case can write
            // another record in its place.
            recordStarts.push_back(bytes.size());
            chains.push_back(chain);
            std::string record;
            chain.append(record, RecordKind::Change, payloadOf(c));
            records.push_back(record);
            bytes += record;
            // The lists after each record: after[0] after the first, after[1] after the first two,
            // after[2] after all three.
            applyChange(lists.toLearn, lists.learnt, c);
            after.push_back(lists);
        };
        add(change::SetCell{ListId::ToLearn, Column::Answer, 1, "один"});
        add(change::Retire{2});
        add(change::SetCell{ListId::ToLearn, Column::Answer, 3, "три"});
    }
};

// Replays bytes held in memory onto default lists, with no file and no folder involved.
Lists replayBytes(const std::string& bytes, ReplayResult& result) {
    Lists lists;
    result = replayJournal(bytes, lists.toLearn, lists.learnt, lists.states);
    return lists;
}

TEST(JournalDamageTest, lastRecordCutAnywhere_isIgnoredAndTheRestApplied) {
    const ThreeChanges journal;
    // Every cut from one byte into the third record up to one byte short of the whole; e.g. the
    // first cut keeps one byte of it. Each must leave the first two applied.
    for (std::size_t cut = journal.recordStarts[2] + 1; cut < journal.bytes.size(); ++cut) {
        ReplayResult result;
        const Lists lists = replayBytes(journal.bytes.substr(0, cut), result);
        EXPECT_EQ(result.end, ReplayEnd::Torn) << cut;
        EXPECT_EQ(result.records, 2u);
        expectSameLists(lists, journal.after[1]);
    }
}

struct DamageCase {
    const char* name;
    // Damages the second record of the journal.
    std::function<void(std::string&, const ThreeChanges&)> damage;
};

// Writes a record over the second one, in its place in the chain, keeping the bytes that follow
// as they were.
void replaceSecondRecord(std::string& bytes, const ThreeChanges& journal, RecordKind kind,
                         const std::string& payload) {
    const std::size_t at = journal.recordStarts[1];
    // Chained from where the second record began, so the chain holds and only the kind or payload
    // of the new record is at fault.
    RecordChain chain = journal.chains[1];
    std::string record;
    chain.append(record, kind, payload);
    // Everything from the second record on is replaced by the one record.
    bytes.replace(at, bytes.size() - at, record);
}

const DamageCase kDamageCases[] = {
    {"FlippedPayloadByte",
     [](std::string& b, const ThreeChanges& j) { b[j.recordStarts[1] + 6] ^= 0x01; }},
    {"FlippedChecksum",
     [](std::string& b, const ThreeChanges& j) { b[j.recordStarts[1] + 4 + 1 + 8] ^= 0x40; }},
    {"ImpossibleLength",
     [](std::string& b, const ThreeChanges& j) {
         b.replace(j.recordStarts[1], 4, std::string("\xFF\xFF\xFF\x7F", 4));
     }},
    {"UnknownKind",
     [](std::string& b, const ThreeChanges& j) {
         replaceSecondRecord(b, j, static_cast<RecordKind>(99), "x");
     }},
    {"RowPastTheList",
     [](std::string& b, const ThreeChanges& j) {
         replaceSecondRecord(b, j, RecordKind::Change, payloadOf(change::Retire{7}));
     }},
    {"UnknownList",
     [](std::string& b, const ThreeChanges& j) {
         std::string p = payloadOf(change::Clear{ListId::ToLearn, {}});
         p[1] = 2;
         replaceSecondRecord(b, j, RecordKind::Change, p);
     }},
    {"UnknownChangeKind",
     [](std::string& b, const ThreeChanges& j) {
         std::string p = payloadOf(change::Clear{ListId::ToLearn, {}});
         p[0] = 11;
         replaceSecondRecord(b, j, RecordKind::Change, p);
     }},
    {"TextLongerThanPayload",
     [](std::string& b, const ThreeChanges& j) {
         std::string p = payloadOf(change::SetCell{ListId::ToLearn, Column::Question, 1, "abc"});
         // One byte short, so the text's stated length reaches past the end of the payload.
         p.pop_back();
         replaceSecondRecord(b, j, RecordKind::Change, p);
     }},
    {"SnapshotShortOfItsRows",
     [](std::string& b, const ThreeChanges& j) {
         // A snapshot begins where the second record was, and an end is chained after it with no
         // rows between.
         replaceSecondRecord(b, j, RecordKind::SnapshotBegin, std::string("\0\5", 2));
         RecordChain chain = j.chains[1];
         std::string end;
         // Appended to a throwaway string only to move the chain copy past the begin record;
         // cleared before the end record is built.
         chain.append(end, RecordKind::SnapshotBegin, std::string("\0\5", 2));
         end.clear();
         chain.append(end, RecordKind::SnapshotEnd, std::string("\0", 1));
         b += end;
     }},
    {"StateFileOfUnknownId",
     [](std::string& b, const ThreeChanges& j) {
         replaceSecondRecord(b, j, RecordKind::StateFile, "\7abc");
     }},
    {"StateFileOfTheFirstIdPastTheLast",
     [](std::string& b, const ThreeChanges& j) {
         replaceSecondRecord(b, j, RecordKind::StateFile, "\4abc");
     }},
    // The chain: a record left out, records out of their order, a record of another journal
    // (one whose header differs only in its salt) in its place; each would give lists the
    // window never held.
    {"RecordLeftOut",
     [](std::string& b, const ThreeChanges& j) {
         // The third record then follows the first, and its chain does not.
         b.erase(j.recordStarts[1], j.records[1].size());
     }},
    {"RecordsSwapped",
     [](std::string& b, const ThreeChanges& j) {
         b.replace(j.recordStarts[1], std::string::npos, j.records[2] + j.records[1]);
     }},
    {"RecordOfAnotherJournal",
     [](std::string& b, const ThreeChanges& j) {
         // Same changes, another salt: the record is well formed but belongs to another chain.
         const ThreeChanges other(8);
         b.replace(j.recordStarts[1], j.records[1].size(), other.records[1]);
     }},
};

class JournalDamageCaseTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(JournalDamageCaseTest, damagedRecord_endsTheReplayWithTheRecordsBeforeApplied) {
    const ThreeChanges journal;
    std::string bytes = journal.bytes;
    GetParam().damage(bytes, journal);
    ReplayResult result;
    const Lists lists = replayBytes(bytes, result);
    EXPECT_EQ(result.end, ReplayEnd::Damaged);
    // goodBytes stops where the second record starts, whatever the kind of damage.
    EXPECT_EQ(result.goodBytes, journal.recordStarts[1]);
    expectSameLists(lists, journal.after[0]);
}

INSTANTIATE_TEST_SUITE_P(Damage, JournalDamageCaseTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JournalFileTest, foreignHeader_isKeptAsBackupAndNotApplied) {
    // Headers that are not this format's, one of them shorter than a header.
    for (const std::string& header :
         {std::string("LXJOURNL\1\0\0\0"), std::string("LXJOURNL\3\0\0\0"),
          std::string("hello world!!"), std::string("LXJ")}) {
        const TempDir dir;
        ThreeChanges journal;
        // The records are kept and only the header differs, so nothing but the header can make the
        // replay refuse them.
        writeFile(dir / "journal", header + journal.bytes.substr(kJournalHeaderSize));
        // The journal found must take the name journal.bak, so the older file there is not what
        // remains.
        writeFile(dir / "journal.bak", "older");
        JournalFound found;
        const Lists lists = replayed(dir, Lists{}, &found);
        EXPECT_EQ(found.result.end, ReplayEnd::Foreign);
        expectSameLists(lists, Lists{});
        EXPECT_FALSE(std::filesystem::exists(dir / "journal"));
        EXPECT_EQ(readFile(dir / "journal.bak"), header + journal.bytes.substr(kJournalHeaderSize));
    }
}

TEST(JournalFileTest, symbolicLink_isNotFollowed) {
    const TempDir dir;
    const TempDir outside;
    const ThreeChanges journal;
    writeFile(outside / "target", journal.bytes);
    // The journal's name is a link to a valid journal elsewhere.
    std::filesystem::create_symlink(outside / "target", dir / "journal");
    JournalFound found;
    const Lists lists = replayed(dir, Lists{}, &found);
    EXPECT_EQ(found.result.end, ReplayEnd::Foreign);
    expectSameLists(lists, Lists{});
    // The target is neither applied nor changed; the link itself is moved aside.
    EXPECT_EQ(readFile(outside / "target"), journal.bytes);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "journal.bak"));
}

TEST(JournalWriterTest, linksLeftByTheNewJournalsName_areNotWrittenThrough) {
    const TempDir dir;
    const TempDir outside;
    writeFile(outside / "hard", "kept");
    writeFile(outside / "soft", "kept");
    // A hard link left at journal.new before the writer starts: writing through it would change
    // the file outside.
    std::filesystem::create_hard_link(outside / "hard", dir / "journal.new");
    Lists start;
    {
        JournalWriter writer(dir.path(), start.toLearn, start.learnt, start.states, false, fast());
        writer.change(change::Clear{ListId::ToLearn, {}});
        writer.flush();
        // A symbolic link put there after the first journal was written, before a new journal is
        // started.
        std::filesystem::create_symlink(outside / "soft", dir / "journal.new");
        writer.restartWithSnapshots();
        writer.change(change::Clear{ListId::Learnt, {}});
    }
    EXPECT_EQ(readFile(outside / "hard"), "kept");
    EXPECT_EQ(readFile(outside / "soft"), "kept");
    // After Clear each list keeps one row, as the expected lists show.
    start.toLearn.setRowCount(1);
    start.learnt.setRowCount(1);
    // Replayed over default lists, which works because the new journal began with snapshots.
    expectSameLists(replayed(dir, Lists{}), start);
}

TEST(JournalFileTest, noJournal_isNotPresentAndChangesNothing) {
    const TempDir dir;
    JournalFound found;
    const Lists lists = replayed(dir, Lists{}, &found);
    EXPECT_FALSE(found.present);
    expectSameLists(lists, Lists{});
}

// ---- The writer's life: nothing written while nothing changes, removal, new journals

TEST(JournalWriterTest, nothingQueued_writesNoFile) {
    const TempDir dir;
    {
        Lists start;
        JournalWriter writer(dir.path(), start.toLearn, start.learnt, start.states, false, fast());
        writer.flush();
        // Flush with nothing queued writes no bytes, and the destructor writes none either.
        EXPECT_EQ(writer.stats().bytesWritten, 0u);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "journal"));
}

// The waits the writer's thread began, in order: true for the one that gathers a batch, false
// for the one that lasts until the next change.
class Waits {
public:
    void begun(bool timed) {
        {
            // The wait is recorded under the lock; the notify follows after it is released.
            const std::lock_guard lock(m_mutex);
            m_waits.push_back(timed);
        }
        m_changed.notify_all();
    }
    // Blocks until the writer has begun `count` waits; they are returned.
    std::vector<bool> until(std::size_t count) {
        std::unique_lock lock(m_mutex);
        // Returns a copy of all waits so far, which may be more than count.
        m_changed.wait(lock, [&] { return m_waits.size() >= count; });
        return m_waits;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<bool> m_waits;
};

TEST(JournalWriterTest, afterItsWrite_theWriterWaitsWithoutATimeoutForTheNextChange) {
    const TempDir dir;
    Lists start;
    Waits waits;
    JournalWriter::Options options;
    // With an hour to gather, a batch ends only at flush, so each timed wait is followed by an
    // untimed one.
    options.coalesce = std::chrono::hours(1); // a batch is gathered until flush asks for it
    // Called by the writer's thread as it begins each wait; true for the timed wait.
    options.waiting = [&](bool timed) { waits.begun(timed); };
    JournalWriter writer(dir.path(), start.toLearn, start.learnt, start.states, false, options);
    // Started: asleep until something is queued.
    EXPECT_EQ(waits.until(1), std::vector<bool>{false});
    // A change: the wait for more, ended by the flush; then, written, asleep again.
    writer.change(change::Clear{ListId::ToLearn, {}});
    EXPECT_EQ(waits.until(2), (std::vector<bool>{false, true}));
    writer.flush();
    EXPECT_EQ(waits.until(3), (std::vector<bool>{false, true, false}));
    writer.change(change::Clear{ListId::Learnt, {}});
    EXPECT_EQ(waits.until(4), (std::vector<bool>{false, true, false, true}));
    writer.flush();
    EXPECT_EQ(waits.until(5), (std::vector<bool>{false, true, false, true, false}));
}

TEST(JournalWriterTest, remove_leavesNoJournal) {
    const TempDir dir;
    Lists start;
    JournalWriter writer(dir.path(), start.toLearn, start.learnt, start.states, false, fast());
    writer.change(change::Clear{ListId::ToLearn, {}});
    writer.flush();
    ASSERT_TRUE(std::filesystem::exists(dir / "journal"));
    // The journal and any journal.new are gone after remove returns.
    writer.remove();
    EXPECT_FALSE(std::filesystem::exists(dir / "journal"));
    EXPECT_FALSE(std::filesystem::exists(dir / "journal.new"));
}

TEST(JournalWriterTest, startedFromAReplay_beginsWithSnapshotsThatNeedNoBase) {
    const TempDir dir;
    Lists lists;
    lists.toLearn = listOfCards(9, "z");
    lists.states[1] = std::string(24, '\3');
    {
        // Started with snapshots of nine cards and a state file, then one change.
        JournalWriter writer(dir.path(), lists.toLearn, lists.learnt, lists.states, true, fast());
        made(lists, writer, change::Retire{4});
    }
    Lists empty;
    // Empty lists under the replay: only the snapshots can give the rows back.
    empty.toLearn = CardList();
    empty.learnt = CardList();
    expectSameLists(replayed(dir, empty), lists);
}

// ---- Property: any sequence of changes, written and replayed, gives the lists made directly

TEST(JournalPropertyTest, randomChanges_replayedOntoTheStartLists_giveTheSameRows) {
    // New journals started during the run beyond the first.
    std::uint64_t restarts = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 rng(seed);
        const TempDir dir;
        const Lists start;
        Lists lists = start;
        JournalWriter::Options options = fast();
        // Small limits, so that new journals start now and then during the sequence.
        options.slackBytes = 2048;
        options.snapshotFactor = 2;
        {
            JournalWriter writer(dir.path(), start.toLearn, start.learnt, start.states, false,
                                 options);
            std::vector<std::string> texts;
            const int steps = std::uniform_int_distribution<int>(1, 300)(rng);
            for (int step = 0; step < steps; ++step) {
                texts.clear();
                texts.reserve(64);
                // 0 replaces a list, 1 writes a state file, 2 flushes and shares rows; the other
                // 38 of 41 values make a random change.
                const int what = std::uniform_int_distribution<int>(0, 40)(rng);
                if (what == 0) {
                    const ListId id = step % 2 == 0 ? ListId::ToLearn : ListId::Learnt;
                    CardList& list = listOf(lists.toLearn, lists.learnt, id);
                    list = listOfCards(std::uniform_int_distribution<int>(0, 30)(rng), "s");
                    writer.replaceList(id, list);
                } else if (what == 1) {
                    lists.states[static_cast<std::size_t>(step % 3)] = std::to_string(step);
                    writer.stateFile(static_cast<StateFileId>(step % 3), std::to_string(step));
                } else if (what == 2) {
                    writer.flush();
                    // Written up to here: the writer's copy of the lists shares their rows. Rows
                    // of the same shape that differ are not taken for them.
                    writer.shareRows(ListId::ToLearn, lists.toLearn.sharedRows());
                    writer.shareRows(ListId::Learnt, lists.learnt.sharedRows());
                    CardList other = lists.toLearn;
                    // Same row count and shape, but rows 1 and last swapped: if the writer took
                    // these as shared, the replay would differ from lists.
                    other.swapRows(1, other.rowCount() - 1);
                    writer.shareRows(ListId::ToLearn, other.sharedRows());
                } else {
                    made(lists, writer, randomChange(rng, lists, texts));
                }
            }
            writer.flush();
            // max with 1 keeps a writer that started no journal from wrapping below zero; e.g.
            // newJournals 3 adds 2.
            restarts += std::max<std::uint64_t>(writer.stats().newJournals, 1) - 1;
        }
        SCOPED_TRACE(seed);
        JournalFound found;
        // The trace is set after the writer's scope, so it covers the replay checks only.
        expectSameLists(replayed(dir, start, &found), lists);
        EXPECT_EQ(found.result.end, ReplayEnd::Clean);
    }
    // The sequences were long enough for journals to start anew with snapshots.
    EXPECT_GT(restarts, 20u);
}

} // namespace
} // namespace lexorin::core
