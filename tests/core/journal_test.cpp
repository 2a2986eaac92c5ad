/*
 * Tests the change journal end to end. One parameterised test writes each kind of record through a
 * JournalWriter, reads it back with replayJournalFile and expects the lists as changed. Hand-built
 * journals with a torn or damaged record must make the replay stop after the last good record, and
 * foreign headers and links must be moved aside without being applied or followed. Further tests
 * cover the writer's life: no file while idle, sleeping while idle, removal, and starting from a
 * replay. A property test replays random change sequences under small limits, so that new journals
 * start part way through.
 */
#include "core/journal_format.h"
#include "core/journal_writer.h"
#include "core/list_change.h"
#include "core/random_source.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace lexorin::core {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;
using Rows = std::vector<std::array<std::string, kColumnCount>>;

// Every row of a list, row 0 too, with all four cells.
Rows rowsOf(const CardList& list) {
    Rows rows;
    for (int row = 0; row < list.rowCount(); ++row) {
        std::array<std::string, kColumnCount> cells;
        for (int c = 0; c < kColumnCount; ++c)
            cells[static_cast<std::size_t>(c)] = list.cell(c, row);
        rows.push_back(cells);
    }
    return rows;
}

// Row 0 holds the header and rows 1..cards the cards, so six cards give seven rows; in the
// to-learn list the counters are "2", "4" and "1" on cards 2, 4 and 6.
CardList listOfCards(int cards, const std::string& tag) {
    CardList list;
    list.setCell(0, 0, "№");
    list.setCell(1, 0, "Вопрос");
    list.setCell(2, 0, "Ответ");
    for (int i = 1; i <= cards; ++i)
        list.appendRow(std::to_string(i), tag + "q" + std::to_string(i),
                       tag + "a" + std::to_string(i), i % 2 == 0 ? std::to_string(i % 5) : "");
    return list;
}

struct Lists {
    CardList toLearn = listOfCards(6, "t");
    CardList learnt = listOfCards(3, "l");
    StateFileBytes states;
};

JournalWriter::Options fast() {
    JournalWriter::Options options;
    options.coalesce = std::chrono::milliseconds(0);
    return options;
}

// What a later start makes of the folder's journal, starting from `start`.
Lists replayed(const TempDir& dir, Lists start, JournalFound* found = nullptr) {
    // `start` is a copy, so the replay changes only it and the caller's lists stay put.
    const JournalFound f = replayJournalFile(dir.path(), start.toLearn, start.learnt, start.states);
    if (found)
        *found = f;
    return start;
}

void expectSameLists(const Lists& actual, const Lists& expected) {
    EXPECT_EQ(rowsOf(actual.toLearn), rowsOf(expected.toLearn));
    EXPECT_EQ(rowsOf(actual.learnt), rowsOf(expected.learnt));
    EXPECT_EQ(actual.states, expected.states);
}

// ---- Every kind of record, written by the writer and replayed from the file

struct RecordCase {
    const char* name;
    // Must change the lists and tell the writer the same thing, so that replaying the journal
    // gives the changed lists back.
    std::function<void(Lists&, JournalWriter&)> make;
};

namespace change = core::change;

std::string payloadOf(const ListChange& c) {
    // Calls value(), so the test relies on the encoder accepting the change.
    return encodeChangePayload(c).value();
}

// Makes the change on the lists and reports it, as the window does: a record of its own, or a
// copy of the list.
void made(Lists& lists, JournalWriter& writer, ListChange change) {
    // ASSERT_TRUE needs a function returning void, which made is; a change that does not apply
    // stops the case here.
    ASSERT_TRUE(applyChange(lists.toLearn, lists.learnt, change));
    // When the writer does not take the change as a record, it gets a full copy of the list the
    // change touched, taken after the change was applied.
    if (!writer.change(change)) {
        const ListId id = listOf(change);
        writer.replaceList(id, listOf(lists.toLearn, lists.learnt, id));
    }
}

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
         // Row 0 is the header, so header cells are journalled too, even when set to empty.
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
         // Row 7 is one past the last of the to-learn list's seven rows, so the new row goes at
         // the end.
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
    {"ReturnCard",
     [](Lists& l, JournalWriter& w) {
         made(l, w, change::ReturnCard{2, 3, {"n", "вопрос", "answer", "4"}});
     }},
    {"MixWithoutState",
     [](Lists& l, JournalWriter& w) {
         // No state travels in the change itself; its draws come from this source instead.
         BulkRandom draws({5, 6, 7, 8});
         made(l, w, change::Mix{std::nullopt, &draws});
     }},
    {"Permute",
     [](Lists& l, JournalWriter& w) {
         std::vector<int> from;
         // For the seven-row to-learn list, from is {6, 5, 4, 3, 2}: the cards from row 2 on, in
         // reverse.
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
         // Goes straight to replaceList rather than through made, so the writer gets a whole list
         // and no change record.
         l.learnt = listOfCards(40, "r");
         w.replaceList(ListId::Learnt, l.learnt);
     }},
    {"ReplaceWithEmptyList",
     [](Lists& l, JournalWriter& w) {
         // A list with no rows at all, not even the header.
         l.toLearn = CardList();
         w.replaceList(ListId::ToLearn, l.toLearn);
     }},
    {"StateFiles",
     [](Lists& l, JournalWriter& w) {
         // The replay is expected to put Settings back in states[0] and Folders in states[2];
         // states[1] stays as it started.
         l.states[0] = std::string(1168, '\1');
         // Backslashes and CR LF line ends must come back byte for byte.
         l.states[2] = std::string("C:\\dir\r\n/home/u\r\n");
         w.stateFile(StateFileId::Settings, *l.states[0]);
         w.stateFile(StateFileId::Folders, *l.states[2]);
     }},
};

class JournalRecordTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(JournalRecordTest, writtenAndReplayed_givesTheListsAsChanged) {
    const TempDir dir;
    Lists lists;
    // The writer is built from `start`, and the replay below starts from the same lists.
    const Lists start;
    {
        JournalWriter writer(dir.path(), start.toLearn, start.learnt, start.states, false, fast());
        GetParam().make(lists, writer);
        // A change after it shows that the record left the lists as the next one needs them.
        made(lists, writer, change::SetCell{ListId::ToLearn, Column::Counter, 0, "после"});
        // Flushed, then the writer is destroyed at the end of the scope before the replay reads
        // the folder.
        writer.flush();
    }
    JournalFound found;
    const Lists again = replayed(dir, start, &found);
    EXPECT_TRUE(found.present);
    // Clean means the replay reached the end of the file with no torn or damaged tail.
    EXPECT_EQ(found.result.end, ReplayEnd::Clean);
    expectSameLists(again, lists);
}

INSTANTIATE_TEST_SUITE_P(EveryRecord, JournalRecordTest, ::testing::ValuesIn(kRecordCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Damage

// A journal of three changes on the start lists, made by hand, and the lists after each.
struct ThreeChanges {
    // The records are added with appendRecord behind journalHeader(), so no writer is involved.
    std::string bytes = journalHeader();
    std::vector<std::size_t> recordStarts;
    std::vector<Lists> after;

    ThreeChanges() {
        Lists lists;
        const auto add = [&](ListChange c) {
            // The offset of each record; the first one equals the header's size.
            recordStarts.push_back(bytes.size());
            appendRecord(bytes, RecordKind::Change, payloadOf(c));
            applyChange(lists.toLearn, lists.learnt, c);
            // after[i] holds the lists once records 0..i have been applied.
            after.push_back(lists);
        };
        add(change::SetCell{ListId::ToLearn, Column::Answer, 1, "один"});
        add(change::Retire{2});
        add(change::SetCell{ListId::ToLearn, Column::Answer, 3, "три"});
    }
};

Lists replayBytes(const std::string& bytes, ReplayResult& result) {
    Lists lists;
    result = replayJournal(bytes, lists.toLearn, lists.learnt, lists.states);
    return lists;
}

TEST(JournalDamageTest, lastRecordCutAnywhere_isIgnoredAndTheRestApplied) {
    const ThreeChanges journal;
    // Starts one byte into the third record and stops one byte before its end, so each cut keeps
    // the first two records whole and only part of the third.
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
    // Damages the second record, which starts at `at`.
    std::function<void(std::string&, std::size_t at)> damage;
};

// Writes a record over the second one, keeping the bytes that follow as they were.
void replaceSecondRecord(std::string& bytes, std::size_t at, RecordKind kind,
                         const std::string& payload) {
    std::string record;
    appendRecord(record, kind, payload);
    // The new record takes the place of everything from `at` to the end, so it becomes the
    // journal's last record.
    bytes.replace(at, bytes.size() - at, record);
}

const DamageCase kDamageCases[] = {
    {"FlippedPayloadByte", [](std::string& b, std::size_t at) { b[at + 6] ^= 0x01; }},
    {"FlippedChecksum", [](std::string& b, std::size_t at) { b[at + 4 + 1 + 8] ^= 0x40; }},
    {"ImpossibleLength",
     [](std::string& b, std::size_t at) { b.replace(at, 4, std::string("\xFF\xFF\xFF\x7F", 4)); }},
    {"UnknownKind",
     [](std::string& b, std::size_t at) {
         replaceSecondRecord(b, at, static_cast<RecordKind>(99), "x");
     }},
    {"RowPastTheList",
     [](std::string& b, std::size_t at) {
         // After the first record the to-learn list still has rows 0..6, so row 7 is past its end;
         // the record itself is well formed.
         replaceSecondRecord(b, at, RecordKind::Change, payloadOf(change::Retire{7}));
     }},
    {"UnknownList",
     [](std::string& b, std::size_t at) {
         std::string p = payloadOf(change::Clear{ListId::ToLearn, {}});
         // One byte of an otherwise valid payload is overwritten, so the record checks out and
         // only its content is bad.
         p[1] = 2;
         replaceSecondRecord(b, at, RecordKind::Change, p);
     }},
    {"UnknownChangeKind",
     [](std::string& b, std::size_t at) {
         std::string p = payloadOf(change::Clear{ListId::ToLearn, {}});
         p[0] = 11;
         replaceSecondRecord(b, at, RecordKind::Change, p);
     }},
    {"TextLongerThanPayload",
     [](std::string& b, std::size_t at) {
         std::string p = payloadOf(change::SetCell{ListId::ToLearn, Column::Question, 1, "abc"});
         // One byte short, so the text no longer fits in what is left of the payload.
         p.pop_back();
         replaceSecondRecord(b, at, RecordKind::Change, p);
     }},
    {"SnapshotShortOfItsRows",
     [](std::string& b, std::size_t at) {
         replaceSecondRecord(b, at, RecordKind::SnapshotBegin, std::string("\0\5", 2));
         std::string end;
         appendRecord(end, RecordKind::SnapshotEnd, std::string("\0", 1));
         // The snapshot is closed by an end record, so the replay fails on the rows it lacks and
         // not on a missing end.
         b += end;
     }},
    {"StateFileOfUnknownId",
     [](std::string& b, std::size_t at) {
         replaceSecondRecord(b, at, RecordKind::StateFile, "\7abc");
     }},
};

class JournalDamageCaseTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(JournalDamageCaseTest, damagedRecord_endsTheReplayWithTheRecordsBeforeApplied) {
    const ThreeChanges journal;
    std::string bytes = journal.bytes;
    GetParam().damage(bytes, journal.recordStarts[1]);
    ReplayResult result;
    const Lists lists = replayBytes(bytes, result);
    EXPECT_EQ(result.end, ReplayEnd::Damaged);
    // Everything before the damaged record counts as good, so only after[0] shows in the lists.
    EXPECT_EQ(result.goodBytes, journal.recordStarts[1]);
    expectSameLists(lists, journal.after[0]);
}

INSTANTIATE_TEST_SUITE_P(Damage, JournalDamageCaseTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JournalFileTest, foreignHeader_isKeptAsBackupAndNotApplied) {
    for (const std::string& header :
         {std::string("LXJOURNL\2\0\0\0"), std::string("hello world!!"), std::string("LXJ")}) {
        const TempDir dir;
        ThreeChanges journal;
        writeFile(dir / "journal", header + journal.bytes.substr(kJournalHeaderSize));
        // An older backup is present and must be replaced by the foreign journal.
        writeFile(dir / "journal.bak", "older");
        JournalFound found;
        const Lists lists = replayed(dir, Lists{}, &found);
        EXPECT_EQ(found.result.end, ReplayEnd::Foreign);
        expectSameLists(lists, Lists{});
        EXPECT_FALSE(std::filesystem::exists(dir / "journal"));
        // The journal has been moved to journal.bak with its bytes unchanged, and "older" is gone.
        EXPECT_EQ(readFile(dir / "journal.bak"), header + journal.bytes.substr(kJournalHeaderSize));
    }
}

TEST(JournalFileTest, symbolicLink_isNotFollowed) {
    const TempDir dir;
    const TempDir outside;
    const ThreeChanges journal;
    writeFile(outside / "target", journal.bytes);
    // The journal's name is a link to a file outside the folder.
    std::filesystem::create_symlink(outside / "target", dir / "journal");
    JournalFound found;
    const Lists lists = replayed(dir, Lists{}, &found);
    EXPECT_EQ(found.result.end, ReplayEnd::Foreign);
    expectSameLists(lists, Lists{});
    EXPECT_EQ(readFile(outside / "target"), journal.bytes);
    // The link itself is moved aside; its target is neither applied nor changed.
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "journal.bak"));
}

TEST(JournalWriterTest, linksLeftByTheNewJournalsName_areNotWrittenThrough) {
    const TempDir dir;
    const TempDir outside;
    writeFile(outside / "hard", "kept");
    writeFile(outside / "soft", "kept");
    // A hard link already sits at journal.new, so writing into that name in place would change the
    // outside file too.
    std::filesystem::create_hard_link(outside / "hard", dir / "journal.new");
    Lists start;
    {
        JournalWriter writer(dir.path(), start.toLearn, start.learnt, start.states, false, fast());
        // Reported without being applied; the expected lists are set up after the scope.
        writer.change(change::Clear{ListId::ToLearn, {}});
        writer.flush();
        // The link is placed only now, just before the restart writes a new journal.
        std::filesystem::create_symlink(outside / "soft", dir / "journal.new");
        writer.restartWithSnapshots();
        writer.change(change::Clear{ListId::Learnt, {}});
    }
    EXPECT_EQ(readFile(outside / "hard"), "kept");
    EXPECT_EQ(readFile(outside / "soft"), "kept");
    // Clear on each list leaves only the header row, shown by cutting the start lists to one row.
    start.toLearn.setRowCount(1);
    start.learnt.setRowCount(1);
    // The replay starts from default lists and gets both cleared lists, because the restarted
    // journal begins with snapshots.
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
        // Flushing with nothing queued writes no bytes, and no journal file appears afterwards.
        EXPECT_EQ(writer.stats().bytesWritten, 0u);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "journal"));
}

// How often the threads other than the calling one have gone to sleep since they started.
long sleepsOfOtherThreads() {
    long sleeps = 0;
    // On Linux the thread id names the calling thread's entry under /proc/self/task.
    const std::string self = std::to_string(::gettid());
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        if (task.path().filename() == self)
            continue;
        std::ifstream status(task.path() / "status");
        // Sums each other thread's voluntary context switches, the times it gave up the processor,
        // e.g. to wait; rfind(..., 0) == 0 tests that the line starts with the key.
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                sleeps += std::stol(line.substr(line.find(':') + 1));
    }
    return sleeps;
}

TEST(JournalWriterTest, afterItsWrite_theWriterSleepsUntilTheNextChange) {
    const TempDir dir;
    Lists start;
    JournalWriter::Options options;
    // A 100 ms coalesce time, unlike fast(), gives the writer a timed wait that it could wake
    // from.
    options.coalesce = std::chrono::milliseconds(100);
    JournalWriter writer(dir.path(), start.toLearn, start.learnt, start.states, false, options);
    writer.change(change::Clear{ListId::ToLearn, {}});
    writer.flush();
    // Time for the writer to go back to its wait after reporting the write.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const long before = sleepsOfOtherThreads();
    // Twelve coalesce periods; a writer waking on a timer would raise the count during them.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    EXPECT_EQ(sleepsOfOtherThreads(), before) << "an idle writer woke up";
    writer.change(change::Clear{ListId::Learnt, {}});
    writer.flush();
    // Shows that the count does include the writer's thread, so the earlier check is not empty.
    EXPECT_GT(sleepsOfOtherThreads(), before) << "the count does not see the writer";
}

TEST(JournalWriterTest, remove_leavesNoJournal) {
    const TempDir dir;
    Lists start;
    JournalWriter writer(dir.path(), start.toLearn, start.learnt, start.states, false, fast());
    writer.change(change::Clear{ListId::ToLearn, {}});
    writer.flush();
    ASSERT_TRUE(std::filesystem::exists(dir / "journal"));
    writer.remove();
    // Both the journal and journal.new are gone after remove.
    EXPECT_FALSE(std::filesystem::exists(dir / "journal"));
    EXPECT_FALSE(std::filesystem::exists(dir / "journal.new"));
}

TEST(JournalWriterTest, startedFromAReplay_beginsWithSnapshotsThatNeedNoBase) {
    const TempDir dir;
    Lists lists;
    lists.toLearn = listOfCards(9, "z");
    // A non-empty state file, so the first snapshots must carry state bytes too.
    lists.states[1] = std::string(24, '\3');
    {
        // With true the writer starts from a replay: its journal begins with snapshots of both
        // lists and the state files.
        JournalWriter writer(dir.path(), lists.toLearn, lists.learnt, lists.states, true, fast());
        made(lists, writer, change::Retire{4});
    }
    Lists empty;
    // Lists with no rows, so nothing in the result can come from a base.
    empty.toLearn = CardList();
    empty.learnt = CardList();
    expectSameLists(replayed(dir, empty), lists);
}

// ---- Property: any sequence of changes, written and replayed, gives the lists made directly

// A random change that fits the lists as they are.
ListChange randomChange(std::mt19937& rng, const Lists& lists, std::vector<std::string>& texts) {
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(rng);
    };
    const auto text = [&]() -> std::string_view {
        static const char* const kParts[] = {"", "a", "слово", "x y", "0", "12", "\xE2\x82\xAC"};
        std::string t;
        for (int i = pick(0, 3); i > 0; --i)
            t += kParts[pick(0, 6)];
        texts.push_back(t);
        return texts.back();
    };
    const auto list = [&] { return pick(0, 1) == 0 ? ListId::ToLearn : ListId::Learnt; };
    // This shadows the free rowsOf inside the function and gives a row count, not the rows.
    const auto rowsOf = [&](ListId id) {
        return listOf(lists.toLearn, lists.learnt, id).rowCount();
    };
    for (;;) {
        // Thirteen choices; 12 falls to the default, Append.
        switch (pick(0, 12)) {
        case 0: {
            const ListId id = list();
            // The row may be 0, the header.
            return change::SetCell{id, static_cast<Column>(pick(0, 3)), pick(0, rowsOf(id) - 1),
                                   text()};
        }
        case 1:
            return change::AddCard{pick(0, 1) == 0 ? AddPlace::Top : AddPlace::End, text(), text()};
        case 2:
        case 3: {
            const ListId id = list();
            // continue draws a new choice from scratch.
            if (rowsOf(id) < 2)
                continue;
            if (pick(0, 1) == 0)
                return change::DeleteRow{id, pick(1, rowsOf(id) - 1)};
            return change::RemoveCard{id, pick(1, rowsOf(id) - 1)};
        }
        case 4: {
            const ListId id = list();
            // The row may equal the row count, one past the last row, so rows also land at the
            // end.
            return change::InsertRow{id, pick(1, rowsOf(id)), {text(), text(), text(), text()}};
        }
        case 5: {
            const ListId id = list();
            return change::Truncate{id, pick(1, rowsOf(id)), {}};
        }
        case 6:
            return change::Clear{list(), {}};
        case 7: {
            std::array<std::uint64_t, 4> bulk{};
            for (auto& word : bulk)
                word = std::uniform_int_distribution<std::uint64_t>()(rng);
            return change::Mix{bulk, nullptr};
        }
        case 8:
            return change::MoveBack{};
        case 9:
            if (lists.toLearn.rowCount() < 2)
                continue;
            return change::Retire{pick(1, lists.toLearn.rowCount() - 1)};
        case 10:
            if (lists.learnt.rowCount() < 2)
                continue;
            // A learnt card from row 1 on goes back into the to-learn list at a place from row 1
            // to one past its last row.
            return change::ReturnCard{pick(1, lists.learnt.rowCount() - 1),
                                      pick(1, lists.toLearn.rowCount()),
                                      {text(), text(), text(), text()}};
        case 11: {
            // The cards in reverse order from a random row on: a change that travels as a copy.
            const int first = pick(1, lists.toLearn.rowCount());
            std::vector<int> from;
            for (int row = lists.toLearn.rowCount() - 1; row >= first; --row)
                from.push_back(row);
            return change::Permute{first, std::move(from), pick(0, 1) == 0};
        }
        default:
            // From zero to four cards, so a list holding only the header row can be appended.
            return change::Append{listOfCards(pick(0, 4), "p"), 1, pick(0, 1) == 0};
        }
    }
}

TEST(JournalPropertyTest, randomChanges_replayedOntoTheStartLists_giveTheSameRows) {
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
                // A change draws at most four texts, so reserving 64 keeps the views returned by
                // text() pointing at live strings.
                texts.reserve(64);
                // Values 0, 1 and 2 each come up about once in 41 steps; every other value makes a
                // random change.
                const int what = std::uniform_int_distribution<int>(0, 40)(rng);
                if (what == 0) {
                    // Alternates the list by step parity.
                    const ListId id = step % 2 == 0 ? ListId::ToLearn : ListId::Learnt;
                    CardList& list = listOf(lists.toLearn, lists.learnt, id);
                    list = listOfCards(std::uniform_int_distribution<int>(0, 30)(rng), "s");
                    // The lists take the new list before the writer is told, as with made.
                    writer.replaceList(id, list);
                } else if (what == 1) {
                    // The index step % 3 ranges over 0..2, and the same value cast to StateFileId
                    // names the file, so the replay must put it back at that index.
                    lists.states[static_cast<std::size_t>(step % 3)] = std::to_string(step);
                    writer.stateFile(static_cast<StateFileId>(step % 3), std::to_string(step));
                } else if (what == 2) {
                    writer.flush();
                } else {
                    made(lists, writer, randomChange(rng, lists, texts));
                }
            }
            writer.flush();
            // max with 1 makes a run with no new journal add 0 instead of wrapping.
            restarts += std::max<std::uint64_t>(writer.stats().newJournals, 1) - 1;
        }
        // Set after the writer's scope, so that the failures below name the seed.
        SCOPED_TRACE(seed);
        JournalFound found;
        expectSameLists(replayed(dir, start, &found), lists);
        EXPECT_EQ(found.result.end, ReplayEnd::Clean);
    }
    // The sequences were long enough for journals to start anew with snapshots.
    EXPECT_GT(restarts, 20u);
}

} // namespace
} // namespace lexorin::core
