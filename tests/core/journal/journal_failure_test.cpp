// The crash journal when its writes fail, and when the journal found is not this folder's: a
// replay gives lists the window held at some point, never others, and once a write succeeds
// again the latest ones.
#include "core/cards/list_change.h"
#include "core/journal/journal_format.h"
#include "core/journal/journal_writer.h"

#include "failing_journal_files.h"
#include "journal_lists.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace lexorin::core {
namespace {

using testing::FailingJournalFiles;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;
using namespace journal_testing;

// ---- Failure injection: the i-th operation fails, for i = 0, 1, 2... until a run has none

// The window's side of a run: it changes the lists, keeping every state it held, and reports
// each change; each flush ends a batch of the writer's.
struct Session {
    Lists lists;
    std::vector<Lists> held{lists};
    JournalWriter& writer;

    void change(const ListChange& c) {
        made(lists, writer, c);
        held.push_back(lists);
    }
    void replace(ListId id, CardList rows) {
        listOf(lists.toLearn, lists.learnt, id) = std::move(rows);
        writer.replaceList(id, listOf(lists.toLearn, lists.learnt, id));
        held.push_back(lists);
    }
    void stateFile(StateFileId id, const std::string& bytes) {
        lists.states[static_cast<std::size_t>(id)] = bytes;
        writer.stateFile(id, bytes);
        held.push_back(lists);
    }
};

ListChange setCell(ListId list, int row, int column, std::string_view text) {
    return change::SetCell{list, static_cast<Column>(column), row, text};
}

// Batches of the changes a session makes: drill steps, a load (a snapshot), deletions, edits,
// a shuffle, the state files; a failure anywhere in them must not let a replay mix them up.
const std::vector<std::function<void(Session&)>> kBatches = {
    [](Session& r) {
        r.change(setCell(ListId::ToLearn, 2, 3, "1"));
        r.change(change::Retire{2});
        r.stateFile(StateFileId::Settings, std::string(64, '\1'));
    },
    [](Session& r) {
        r.change(change::DeleteRow{ListId::ToLearn, 1});
        r.replace(ListId::ToLearn, listOfCards(40, "load"));
    },
    [](Session& r) {
        r.change(setCell(ListId::ToLearn, 3, 1, "правка"));
        r.change(change::Mix{std::array<std::uint64_t, 4>{11, 22, 33, 44}, nullptr});
        r.stateFile(StateFileId::Folders, "/словари\r\n/home\r\n");
    },
    [](Session& r) {
        r.replace(ListId::Learnt, listOfCards(25, "learnt"));
        r.change(change::Retire{5});
        r.change(change::RemoveCard{ListId::Learnt, 4});
    },
    [](Session& r) {
        r.change(change::AddCard{AddPlace::End, "новый", "new"});
        r.stateFile(StateFileId::Position, std::string(24, '\2'));
    },
    [](Session& r) { r.change(setCell(ListId::ToLearn, 1, 3, "2")); },
    [](Session& r) { r.change(change::Retire{1}); },
};

void expectCounted(const JournalWriter::Stats& stats, const FailingJournalFiles& files) {
    if (files.failedUnlinks == 0)
        EXPECT_EQ(stats.failures, files.failedOperations.load());
    else
        EXPECT_GE(stats.failures, files.failedOperations.load());
}

struct FailureCase {
    const char* name;
    int error;
    // How many operations in a row fail: one, or a disk that stays full for a while.
    std::uint64_t count;
    // The writer starts from a replayed journal: its first journal begins with snapshots.
    bool startWithSnapshots;
};

class JournalFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(JournalFailureTest, anyOperationFailing_replayGivesListsTheWindowHeld_thenTheLatest) {
    const FailureCase& param = GetParam();
    bool failureFree = false;
    for (std::uint64_t i = 0; !failureFree; ++i) {
        SCOPED_TRACE("failing from operation " + std::to_string(i));
        const TempDir dir;
        FailingJournalFiles files;
        files.failFrom = i;
        files.failCount = param.count;
        files.error = param.error;
        JournalWriter::Options options;
        options.coalesce = std::chrono::hours(1); // each batch ends at a flush
        options.files = &files;
        // Small, so that journals also start anew as they grow.
        options.slackBytes = 1024;
        options.snapshotFactor = 1;
        const Lists start;
        std::uint64_t beforeLastBatch = 0;
        JournalWriter::Stats stats;
        Lists latest;
        std::vector<Lists> held;
        {
            JournalWriter writer(dir.path(), start.toLearn, start.learnt, start.states,
                                 param.startWithSnapshots, options);
            Session run{start, {start}, writer};
            for (const auto& batch : kBatches) {
                beforeLastBatch = files.operations;
                batch(run);
                writer.flush();
            }
            stats = writer.stats();
            latest = run.lists;
            held = run.held;
        }
        failureFree = files.failedOperations == 0 && files.failedUnlinks == 0;
        // Every failure the writer met is counted (a journal.new that could not be removed
        // fails the next open too).
        expectCounted(stats, files);
        if (files.failedUnlinks == 0) {
            EXPECT_FALSE(std::filesystem::exists(dir / "journal.new"));
        }

        JournalFound found;
        const Lists again = replayed(dir, start, &found);
        EXPECT_NE(found.result.end, ReplayEnd::Damaged);
        EXPECT_NE(found.result.end, ReplayEnd::Elsewhere);
        EXPECT_TRUE(std::any_of(held.begin(), held.end(), [&](const Lists& l) {
            return sameLists(l, again);
        })) << "the replay gave lists the window never held";
        if (i + param.count <= beforeLastBatch) {
            // The failures were over before the last batch, which put the journal right.
            EXPECT_FALSE(stats.failing);
            expectSameLists(again, latest);
        }
        if (failureFree) {
            EXPECT_EQ(found.result.end, ReplayEnd::Clean);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Failures, JournalFailureTest,
                         ::testing::Values(FailureCase{"DiskFullOnce", ENOSPC, 1, false},
                                           FailureCase{"InputOutputErrorOnce", EIO, 1, false},
                                           FailureCase{"DiskFullForAWhile", ENOSPC, 4, false},
                                           FailureCase{"DiskFullOnceAfterAReplay", ENOSPC, 1,
                                                       true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Property: whatever operation fails, for however long, amid any changes, snapshots and state
// files, a replay gives lists the window held at some point; and once a batch was written whole
// after the failures, the latest.
TEST(JournalFailurePropertyTest, randomChangesAndFailures_replayGivesListsTheWindowHeld) {
    int recovered = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        const auto pick = [&](int low, int high) {
            return std::uniform_int_distribution<int>(low, high)(rng);
        };
        const TempDir dir;
        FailingJournalFiles files;
        files.failFrom = static_cast<std::uint64_t>(pick(0, 80));
        files.failCount = static_cast<std::uint64_t>(pick(1, 6));
        files.error = pick(0, 1) == 0 ? ENOSPC : EIO;
        JournalWriter::Options options;
        options.coalesce = std::chrono::hours(1);
        options.files = &files;
        options.slackBytes = 2048;
        options.snapshotFactor = 2;
        const Lists start;
        JournalWriter::Stats stats;
        Lists latest;
        std::vector<Lists> held;
        {
            JournalWriter writer(dir.path(), start.toLearn, start.learnt, start.states,
                                 pick(0, 3) == 0, options);
            Session run{start, {start}, writer};
            std::vector<std::string> texts;
            for (int step = pick(1, 250); step > 0; --step) {
                texts.clear();
                texts.reserve(64);
                const int what = pick(0, 30);
                if (what == 0)
                    run.replace(step % 2 == 0 ? ListId::ToLearn : ListId::Learnt,
                                listOfCards(pick(0, 30), std::to_string(step)));
                else if (what == 1)
                    run.stateFile(static_cast<StateFileId>(step % 3), std::to_string(step));
                else if (what <= 4)
                    writer.flush();
                else
                    run.change(randomChange(rng, run.lists, texts));
            }
            writer.flush();
            stats = writer.stats();
            latest = run.lists;
            held = std::move(run.held);
        }
        expectCounted(stats, files);
        JournalFound found;
        const Lists again = replayed(dir, start, &found);
        EXPECT_NE(found.result.end, ReplayEnd::Damaged);
        EXPECT_TRUE(std::any_of(held.begin(), held.end(), [&](const Lists& l) {
            return sameLists(l, again);
        })) << "the replay gave lists the window never held";
        if (!stats.failing) {
            expectSameLists(again, latest);
            recovered += stats.failures > 0 ? 1 : 0;
        }
    }
    // Failures were met and got over in enough of the runs for the last rule to be tried.
    EXPECT_GT(recovered, 5);
}

// ---- A journal belongs to its folder and to the lists it was started over

// Where the journal is found at the next start.
enum class Found {
    InItsFolder,
    CopiedIntoAnotherFolder,
    FolderMoved,         // the same folder (device and inode) under another path
    FolderMadeAnewThere, // another inode under the same path: a remount that numbers anew
};

struct OriginCase {
    const char* name;
    bool startWithSnapshots;
    Found found;
    bool listFilesChanged; // the lists it is replayed over are not those it began over
    bool applied;
};

class JournalOriginTest : public ::testing::TestWithParam<OriginCase> {};

TEST_P(JournalOriginTest, journalOfAnotherFolderOrOtherLists_isKeptAsideAndNotApplied) {
    const OriginCase& param = GetParam();
    const TempDir dir;
    const TempDir other;
    Lists start;
    Lists lists = start;
    {
        JournalWriter writer(dir.path(), start.toLearn, start.learnt, start.states,
                             param.startWithSnapshots, fast());
        made(lists, writer, change::Retire{3});
        made(lists, writer, setCell(ListId::Learnt, 1, 3, "5"));
    }
    const std::string journal = readFile(dir / "journal");
    std::filesystem::path replayedIn = dir.path();
    switch (param.found) {
    case Found::InItsFolder:
        break;
    case Found::CopiedIntoAnotherFolder:
        replayedIn = other.path();
        writeFile(other / "journal", journal);
        break;
    case Found::FolderMoved:
        replayedIn = other / "moved";
        std::filesystem::rename(dir.path(), replayedIn);
        break;
    case Found::FolderMadeAnewThere:
        std::filesystem::rename(dir.path(), other / "old");
        std::filesystem::create_directory(dir.path());
        writeFile(dir / "journal", journal);
        break;
    }
    Lists base = start;
    if (param.listFilesChanged)
        base.toLearn.setCell(1, 2, "edited while the program was not running");

    const JournalFound f = replayJournalFile(replayedIn, base.toLearn, base.learnt, base.states);
    EXPECT_TRUE(f.present);
    if (param.applied) {
        EXPECT_EQ(f.result.end, ReplayEnd::Clean);
        expectSameLists(base, lists);
        EXPECT_TRUE(std::filesystem::exists(replayedIn / "journal"));
    } else {
        EXPECT_EQ(f.result.end, ReplayEnd::Elsewhere);
        if (param.listFilesChanged)
            start.toLearn.setCell(1, 2, "edited while the program was not running");
        expectSameLists(base, start);
        EXPECT_FALSE(std::filesystem::exists(replayedIn / "journal"));
        EXPECT_EQ(readFile(replayedIn / "journal.bak"), journal);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Origins, JournalOriginTest,
    ::testing::Values(
        OriginCase{"OwnFolderOwnLists", false, Found::InItsFolder, false, true},
        OriginCase{"CopiedFromAnotherFolder", false, Found::CopiedIntoAnotherFolder, false, false},
        OriginCase{"OverOtherListFiles", false, Found::InItsFolder, true, false},
        OriginCase{"FolderMoved", false, Found::FolderMoved, false, true},
        OriginCase{"FolderMadeAnewAtTheSamePath", false, Found::FolderMadeAnewThere, false, true},
        // Snapshots of both lists need nothing under them but the folder.
        OriginCase{"WithSnapshotsOverOtherListFiles", true, Found::InItsFolder, true, true},
        OriginCase{"WithSnapshotsCopiedFromAnotherFolder", true, Found::CopiedIntoAnotherFolder,
                   false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- A name that cannot be taken

// A folder by the journal's name, which the start could not move aside (journal.bak is a
// folder that is not empty either): no journal can be written, which is counted and reported,
// and nothing is left behind.
TEST(JournalBlockedTest, journalNameTakenByAFolder_failureReportedAndNoNewJournalLeft) {
    const TempDir dir;
    std::filesystem::create_directories(dir / "journal" / "inside");
    std::filesystem::create_directories(dir / "journal.bak" / "inside");
    Lists start;
    JournalFound found;
    replayed(dir, start, &found);
    EXPECT_EQ(found.result.end, ReplayEnd::Foreign);
    ASSERT_TRUE(std::filesystem::is_directory(dir / "journal"));

    JournalWriter writer(dir.path(), start.toLearn, start.learnt, start.states, false, fast());
    writer.change(change::Retire{1});
    writer.flush();
    JournalWriter::Stats stats = writer.stats();
    EXPECT_TRUE(stats.failing);
    EXPECT_EQ(stats.failures, 1u);
    EXPECT_EQ(stats.lastError, EISDIR);
    EXPECT_EQ(stats.bytesWritten, 0u); // found before the lists were written out in vain
    // Tried again with the next change, as a new journal: failing again, counted again.
    writer.change(change::Retire{1});
    writer.flush();
    stats = writer.stats();
    EXPECT_TRUE(stats.failing);
    EXPECT_EQ(stats.failures, 2u);
    EXPECT_FALSE(std::filesystem::exists(dir / "journal.new"));
    EXPECT_TRUE(std::filesystem::exists(dir / "journal" / "inside"));
}

} // namespace
} // namespace lexorin::core
