/*
 * Tests how the state folder is chosen and made ready at start. chooseStateFolder picks the
 * program's folder when an uninstalled copy may write it; otherwise it picks a lexorin folder
 * under the data home or under the home's .local/share. isInterruptedSaveName and
 * removeInterruptedSaves clear the hidden temporaries a killed save leaves behind.
 * copyMissingListFiles seeds the study and learnt lists from the program's folder without
 * replacing anything. prepareStateFolder combines these under lockStateFolder and does nothing in
 * a folder another live copy holds.
 */
#include "core/files/atomic_file.h"
#include "core/state/state_folder.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lexorin::core {
namespace {

using testing::entries;
using testing::permissions;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;
namespace fs = std::filesystem;

// ---- Choosing the folder

struct ChoiceCase {
    const char* name;
    // What the injected writability probe answers for the program's folder.
    bool programFolderWritable;
    const char* dataHome;
    const char* home;
    // The folder expected to be chosen.
    const char* folder;
    bool isProgramFolder;
    // Whether the copy counts as installed; an installed copy never asks about the program's
    // folder.
    bool installed = false;
};

// Lets gtest print the case's name when an assertion fails.
std::ostream& operator<<(std::ostream& out, const ChoiceCase& c) {
    return out << c.name;
}

class ChooseStateFolder : public ::testing::TestWithParam<ChoiceCase> {};

// The program folder is always /opt/lexorin. The probe records every folder it is asked about, so
// the test checks both the choice and which folders were judged.
TEST_P(ChooseStateFolder, FollowsTheProgramFolderThenTheDataFolder) {
    const ChoiceCase& c = GetParam();
    std::vector<fs::path> asked;
    const StateFolder chosen = chooseStateFolder({"/opt/lexorin", c.dataHome, c.home, c.installed},
                                                 [&](const fs::path& folder) {
                                                     asked.push_back(folder);
                                                     return c.programFolderWritable;
                                                 });
    EXPECT_EQ(chosen.path, fs::path(c.folder));
    EXPECT_EQ(chosen.isProgramFolder, c.isProgramFolder);
    // Only the program's folder of a copy that is not installed is judged: the data folder is
    // used even when it cannot be written, and the close then reports it.
    EXPECT_EQ(asked, c.installed ? std::vector<fs::path>{} : std::vector<fs::path>{"/opt/lexorin"});
}

// The cases fix the order: the program's folder when writable and not installed, then an absolute
// data home with lexorin appended, then the home's .local/share/lexorin. The program's folder is
// the fallback when neither is usable. A trailing slash adds no extra separator: /data/ gives
// /data/lexorin. A relative data home counts as absent, so share with home /home/u gives
// /home/u/.local/share/lexorin.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseStateFolder,
    ::testing::Values(
        ChoiceCase{"writable program folder", true, "/data", "/home/u", "/opt/lexorin", true},
        ChoiceCase{"writable, no environment", true, "", "", "/opt/lexorin", true},
        ChoiceCase{"data home", false, "/data", "/home/u", "/data/lexorin", false},
        ChoiceCase{"data home with a slash", false, "/data/", "/home/u", "/data/lexorin", false},
        ChoiceCase{"no data home", false, "", "/home/u", "/home/u/.local/share/lexorin", false},
        ChoiceCase{"relative data home", false, "share", "/home/u", "/home/u/.local/share/lexorin",
                   false},
        ChoiceCase{"nothing to fall back on", false, "", "", "/opt/lexorin", true},
        ChoiceCase{"relative data home, no home", false, "share", "", "/opt/lexorin", true},
        // An installed copy, even one that may write its folder (run as root).
        ChoiceCase{"installed, writable", true, "/data", "/root", "/data/lexorin", false, true},
        ChoiceCase{"installed, not writable", false, "/data", "/home/u", "/data/lexorin", false,
                   true},
        ChoiceCase{"installed, no data home", true, "", "/root", "/root/.local/share/lexorin",
                   false, true},
        ChoiceCase{"installed, nothing to fall back on", true, "", "", "/opt/lexorin", true, true}),
    [](const auto& info) {
        // gtest accepts only letters, digits and underscores in parameter names, so every other
        // character of the label becomes an underscore.
        std::string name = info.param.name;
        std::replace_if(
            name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
        return name;
    });

// A regular file and a missing path both fail the check, even inside a writable folder.
TEST(WritableFolder, JudgesFoldersOnly) {
    TempDir dir;
    writeFile(dir / "file", "x");
    EXPECT_TRUE(isWritableFolder(dir.path()));
    EXPECT_FALSE(isWritableFolder(dir / "file"));
    EXPECT_FALSE(isWritableFolder(dir / "missing"));
}

// ---- Names of interrupted saves

struct NameCase {
    const char* name;
    // Whether the name is expected to match.
    bool interruptedSave;
};

std::ostream& operator<<(std::ostream& out, const NameCase& c) {
    return out << '"' << c.name << '"';
}

class InterruptedSaveName : public ::testing::TestWithParam<NameCase> {};

TEST_P(InterruptedSaveName, MatchesTheWritersPatternOnly) {
    EXPECT_EQ(isInterruptedSaveName(GetParam().name), GetParam().interruptedSave);
}

// The cases fix the pattern: a dot, one of the state files' exact names (study, learnt, data.dat,
// position.dat, dir.dat or speech, case as written), a dot, and exactly six ASCII letters or
// digits. Five or seven characters, punctuation, non-ASCII bytes, a doubled dot, another name or
// an extra extension all fail.
INSTANTIATE_TEST_SUITE_P(
    Names, InterruptedSaveName,
    ::testing::Values(
        // The state files, with every kind of letter the writer may pick.
        NameCase{".study.Ab12Cd", true}, NameCase{".learnt.ZZZZZZ", true},
        NameCase{".data.dat.000000", true}, NameCase{".position.dat.aB3xYz", true},
        NameCase{".dir.dat.qwerty", true}, NameCase{".speech.x9Y8z7", true},
        // Anything else stays.
        NameCase{".study.bak", false}, NameCase{".study.ABCDEFG", false},
        NameCase{".study.ABCDE", false}, NameCase{"study.Ab12Cd", false},
        NameCase{"..study.Ab12Cd", false}, NameCase{".study..Ab12C", false},
        NameCase{".study.Ab-2Cd", false}, NameCase{".study.Ab_2Cd", false},
        NameCase{".study.Ab12Cd~", false}, NameCase{".study.\xd0\x90\xd0\x91\x31\x32", false},
        NameCase{".Study.Ab12Cd", false}, NameCase{".study.txt.Ab12Cd", false},
        NameCase{".cards.Ab12Cd", false}, NameCase{".dat.Ab12Cd", false},
        NameCase{".speech.dat.Ab12Cd", false}, NameCase{".studyXAb12Cd", false},
        NameCase{".study.", false}, NameCase{".study", false}, NameCase{"study", false},
        NameCase{".", false}, NameCase{"", false}));

// ---- Removing them

class RemoveInterruptedSaves : public ::testing::Test {
protected:
    TempDir m_dir;
};

TEST_F(RemoveInterruptedSaves, RemovesRegularFilesOfThePatternAndNothingElse) {
    for (const char* name : {".study.Ab12Cd", ".learnt.x1Y2z3", ".data.dat.000000",
                             ".position.dat.QQQQQQ", ".dir.dat.abcdef"})
        writeFile(m_dir / name, "left over");
    // Names outside the pattern, and entries of the pattern that are not regular files.
    for (const char* name : {"study", ".study.bak", ".study.ABCDEFG", "study.Ab12Cd"})
        writeFile(m_dir / name, "keep");
    // .learnt.folder, .study.linked and .learnt.fifo00 each end in six letters or digits, so they
    // fit the name pattern and are kept only because they are not regular files.
    fs::create_directory(m_dir / ".learnt.folder");
    writeFile(m_dir / ".learnt.folder" / "inside", "keep");
    TempDir elsewhere;
    writeFile(elsewhere / "target", "keep");
    fs::create_symlink(elsewhere / "target", m_dir / ".study.linked");
    ASSERT_EQ(::mkfifo((m_dir / ".learnt.fifo00").c_str(), 0600), 0);
    fs::create_directory(m_dir / "below");
    // A matching name one level down is kept: only the folder's own entries are looked at.
    writeFile(m_dir / "below" / ".study.Ab12Cd", "keep");

    // The expected names are in sorted order, not the order they were written in.
    EXPECT_EQ(removeInterruptedSaves(m_dir.path()),
              (std::vector<std::string>{".data.dat.000000", ".dir.dat.abcdef", ".learnt.x1Y2z3",
                                        ".position.dat.QQQQQQ", ".study.Ab12Cd"}));
    EXPECT_EQ(entries(m_dir.path()),
              (std::vector<std::string>{".learnt.fifo00", ".learnt.folder", ".study.ABCDEFG",
                                        ".study.bak", ".study.linked", "below", "study",
                                        "study.Ab12Cd"}));
    // Keeping the link is not enough: its target must be unchanged, so nothing was removed through
    // it.
    EXPECT_EQ(readFile(elsewhere / "target"), "keep");
    EXPECT_EQ(readFile(m_dir / ".learnt.folder" / "inside"), "keep");
    EXPECT_EQ(readFile(m_dir / "below" / ".study.Ab12Cd"), "keep");
}

// The child starts an atomic save of study and calls _exit from inside the writer callback after 4
// MiB, so the temporary file is never renamed or removed. Reaching _exit(1) would mean the
// callback returned, which the status check rejects.
TEST_F(RemoveInterruptedSaves, RemovesWhatAKilledSaveLeft) {
    writeFile(m_dir / "study", "old");
    // A save that ends with the process, half way through.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        writeFileAtomically(m_dir / "study", [](const ByteSink& sink) {
            sink(std::string(4 << 20, 'x'));
            ::_exit(0);
        });
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Exit status 0 shows the child ended inside the save.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::vector<std::string> left = entries(m_dir.path());
    // study plus the one temporary file the save left.
    ASSERT_EQ(left.size(), 2u);

    // entries lists names in sorted order and the temporary's leading dot sorts before study, so
    // left.front() is the temporary.
    EXPECT_EQ(removeInterruptedSaves(m_dir.path()), std::vector<std::string>{left.front()});
    EXPECT_EQ(entries(m_dir.path()), std::vector<std::string>{"study"});
    // The earlier contents of study survive the killed save.
    EXPECT_EQ(readFile(m_dir / "study"), "old");
}

TEST_F(RemoveInterruptedSaves, MissingFolderRemovesNothing) {
    EXPECT_TRUE(removeInterruptedSaves(m_dir / "missing").empty());
}

// ---- Copying the program's lists in

class CopyMissingListFiles : public ::testing::Test {
protected:
    TempDir m_program;
    TempDir m_state;
};

TEST_F(CopyMissingListFiles, CopiesBothIntoAnEmptyFolder) {
    writeFile(m_program / "study", "q1\r\na1\r\n");
    writeFile(m_program / "learnt", "q2\r\na2\r\n");
    // The source is made read-only so the test can check the mode the copy gets.
    ASSERT_EQ(::chmod((m_program / "study").c_str(), 0444), 0);
    writeFile(m_program / "data.dat", "settings stay behind");

    // Only study and learnt are lists, so data.dat stays behind. The result names study before
    // learnt, while entries lists the folder sorted.
    EXPECT_EQ(copyMissingListFiles(m_program.path(), m_state.path()),
              (std::vector<std::string>{"study", "learnt"}));
    EXPECT_EQ(entries(m_state.path()), (std::vector<std::string>{"learnt", "study"}));
    EXPECT_EQ(readFile(m_state / "study"), "q1\r\na1\r\n");
    EXPECT_EQ(readFile(m_state / "learnt"), "q2\r\na2\r\n");
    // A copy of a list from read-only media must stay writable.
    EXPECT_EQ(permissions(m_state / "study"), 0644u);
}

TEST_F(CopyMissingListFiles, NeverReplacesWhatTheFolderHolds) {
    writeFile(m_program / "study", "program");
    writeFile(m_program / "learnt", "program");
    writeFile(m_state / "study", "mine");
    // A dangling link is the user's too: nothing is created at its target.
    fs::create_symlink(m_state / "gone", m_state / "learnt");

    // A file or a link already at a list's name counts as present, so neither list is copied.
    EXPECT_TRUE(copyMissingListFiles(m_program.path(), m_state.path()).empty());
    EXPECT_EQ(readFile(m_state / "study"), "mine");
    EXPECT_TRUE(fs::is_symlink(m_state / "learnt"));
    EXPECT_FALSE(fs::exists(m_state / "gone"));
    EXPECT_EQ(entries(m_state.path()), (std::vector<std::string>{"learnt", "study"}));
}

// Each list is judged separately: study is copied while the existing learnt is kept.
TEST_F(CopyMissingListFiles, EachListOnItsOwn) {
    writeFile(m_program / "study", "program study");
    writeFile(m_program / "learnt", "program learnt");
    writeFile(m_state / "learnt", "mine");

    EXPECT_EQ(copyMissingListFiles(m_program.path(), m_state.path()),
              std::vector<std::string>{"study"});
    EXPECT_EQ(readFile(m_state / "study"), "program study");
    EXPECT_EQ(readFile(m_state / "learnt"), "mine");
}

TEST_F(CopyMissingListFiles, CopiesRegularFilesOnly) {
    // Neither a FIFO (which would block an ordinary open) nor a folder is copied.
    ASSERT_EQ(::mkfifo((m_program / "study").c_str(), 0600), 0);
    fs::create_directory(m_program / "learnt");

    EXPECT_TRUE(copyMissingListFiles(m_program.path(), m_state.path()).empty());
    EXPECT_TRUE(entries(m_state.path()).empty());
}

TEST_F(CopyMissingListFiles, NothingToCopyWithoutLists) {
    EXPECT_TRUE(copyMissingListFiles(m_program.path(), m_state.path()).empty());
    // With no lists, or no program folder at all, the call returns an empty result instead of
    // throwing.
    EXPECT_TRUE(copyMissingListFiles(m_program / "missing", m_state.path()).empty());
    EXPECT_TRUE(entries(m_state.path()).empty());
}

// A copy that fails part way (here: beyond the file size limit) leaves nothing behind.
TEST_F(CopyMissingListFiles, FailedCopyLeavesNoPartialFile) {
    // A 64 KiB cap: the study list is four times that, so its copy must fail while the small
    // learnt list fits.
    constexpr rlim_t kLimit = 1 << 16;
    writeFile(m_program / "study", std::string(4 * kLimit, 'q'));
    writeFile(m_program / "learnt", "small");
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = kLimit;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The call is not wrapped in a try, so a failed list must be left out of the result and the
    // other still copied.
    const std::vector<std::string> copied = copyMissingListFiles(m_program.path(), m_state.path());
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);

    EXPECT_EQ(copied, std::vector<std::string>{"learnt"});
    // No partial study file and no temporary remain in the state folder.
    EXPECT_EQ(entries(m_state.path()), std::vector<std::string>{"learnt"});
}

// ---- The whole start

class PrepareStateFolder : public ::testing::Test {
protected:
    TempDir m_program;
    TempDir m_home;
};

// With a writable program folder the leftover save is removed there, the list stays, and nothing
// is created under the home.
TEST_F(PrepareStateFolder, WritableProgramFolderIsCleanedAndUsed) {
    writeFile(m_program / ".study.Ab12Cd", "left over");
    writeFile(m_program / "study", "q\r\na\r\n");
    const PreparedStateFolder prepared =
        prepareStateFolder({m_program.path(), (m_home / "data").string(), m_home.path().string()},
                           [](const fs::path&) { return true; });
    EXPECT_EQ(prepared.path, m_program.path());
    EXPECT_TRUE(prepared.taken);
    EXPECT_EQ(entries(m_program.path()), std::vector<std::string>{"study"});
    EXPECT_TRUE(entries(m_home.path()).empty());
}

// A program folder that cannot be written sends the state to lexorin under the given data home.
// That folder is created with mode 0700 and seeded with the study list, and the program's folder,
// leftover included, is left as it was.
TEST_F(PrepareStateFolder, ReadOnlyProgramFolderMovesTheStateAndCarriesTheLists) {
    writeFile(m_program / "study", "q\r\na\r\n");
    writeFile(m_program / ".learnt.Ab12Cd", "a read-only folder is left as it is");
    // Held in an optional so the first holder can be ended with reset() before the later start.
    std::optional<PreparedStateFolder> prepared(
        prepareStateFolder({m_program.path(), (m_home / "data").string(), m_home.path().string()},
                           [](const fs::path&) { return false; }));
    const fs::path folder = prepared->path;
    EXPECT_TRUE(prepared->taken);

    EXPECT_EQ(folder, m_home / "data" / "lexorin");
    EXPECT_EQ(permissions(folder), 0700u);
    EXPECT_EQ(entries(folder), std::vector<std::string>{"study"});
    EXPECT_EQ(readFile(folder / "study"), "q\r\na\r\n");
    EXPECT_EQ(entries(m_program.path()), (std::vector<std::string>{".learnt.Ab12Cd", "study"}));

    // A later start, once this one has ended, keeps the lists the state folder holds by then,
    // and cleans it.
    prepared.reset();
    writeFile(folder / "study", "changed");
    writeFile(folder / ".study.x1y2z3", "left over");
    // The later start has no home, yet the absolute data home still leads to the same folder. Its
    // changed list is kept and its leftover removed.
    const PreparedStateFolder later = prepareStateFolder(
        {m_program.path(), (m_home / "data").string(), ""}, [](const fs::path&) { return false; });
    EXPECT_EQ(later.path, folder);
    EXPECT_TRUE(later.taken);
    EXPECT_EQ(readFile(folder / "study"), "changed");
    EXPECT_EQ(entries(folder), std::vector<std::string>{"study"});
}

// A second copy whose state folder a live copy holds (its own desktop session, so the
// single-copy lock did not send it away) touches nothing there: not the other copy's save in
// progress, not the lists it lacks.
TEST_F(PrepareStateFolder, FolderHeldByAnotherCopyIsLeftAlone) {
    // Runs once with the program's folder and once with the data folder as the state folder.
    for (const bool programFolder : {true, false}) {
        SCOPED_TRACE(programFolder ? "program folder" : "data folder");
        TempDir program;
        TempDir home;
        writeFile(program / "study", "q\r\na\r\n");
        const StateFolderPlace place{program.path(), (home / "data").string(), ""};
        const auto writable = [programFolder](const fs::path&) { return programFolder; };
        const PreparedStateFolder first = prepareStateFolder(place, writable);
        ASSERT_TRUE(first.taken);
        ASSERT_TRUE(first.lock);
        writeFile(first.path / ".study.Ab12Cd", "a save under way");
        // Removing study from the data folder shows whether the second start would copy the list
        // in again.
        if (!programFolder)
            fs::remove(first.path / "study");
        const std::vector<std::string> held = entries(first.path);

        // The first start still holds the lock, so the second gets the same path but neither takes
        // the folder nor holds a lock. The folder's entries, the save under way included, stay as
        // they were.
        const PreparedStateFolder second = prepareStateFolder(place, writable);
        EXPECT_EQ(second.path, first.path);
        EXPECT_FALSE(second.taken);
        EXPECT_FALSE(second.lock);
        EXPECT_EQ(entries(first.path), held);
        EXPECT_EQ(readFile(first.path / ".study.Ab12Cd"), "a save under way");
    }
}

TEST(LockStateFolder, HeldUntilItsHolderGoes) {
    TempDir folder;
    std::optional<FileDescriptor> first = lockStateFolder(folder.path());
    ASSERT_TRUE(first && *first);
    // Both attempts run in one process, so this refusal shows the lock is denied even to the
    // holder's own process while the first descriptor is open.
    EXPECT_FALSE(lockStateFolder(folder.path()));
    // Closing the first descriptor releases the lock.
    first.reset();
    const std::optional<FileDescriptor> again = lockStateFolder(folder.path());
    EXPECT_TRUE(again && *again);
    // Holding the lock adds no entry to the folder.
    EXPECT_TRUE(entries(folder.path()).empty());
}

// A program the holder starts (a browser opened from the About box) may run on after the holder
// has ended: it must not hold the folder's lock, or every start meanwhile finds the folder in
// use. The program is started as programs start others, by fork and exec, and runs until its
// input closes.
TEST_F(PrepareStateFolder, LockNotHeldByAProgramTheHolderStarted) {
    writeFile(m_program / "study", "q\r\na\r\n");
    const StateFolderPlace place{m_program.path(), (m_home / "data").string(), ""};
    const auto writable = [](const fs::path&) { return true; };
    std::optional<PreparedStateFolder> first(prepareStateFolder(place, writable));
    ASSERT_TRUE(first->taken);
    ASSERT_TRUE(first->lock);

    int input[2];
    int started[2];
    // Both pipes are close-on-exec. The child's inherited write end of started closes exactly at
    // the exec of cat, and its copy of input's write end closes too, so cat sees end of input once
    // the parent closes its own.
    ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(started, O_CLOEXEC), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(input[0], STDIN_FILENO);
        ::execl("/bin/cat", "cat", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(input[0]);
    ::close(started[1]);
    // The child's end of `started` closes with the exec: once it reads as ended, the program
    // runs with what the exec left it.
    char byte = 0;
    ssize_t got = 0;
    // A read of 0 is end of file, meaning every write end is closed, so the exec has happened or
    // the child has ended. EINTR retries the read.
    while ((got = ::read(started[0], &byte, 1)) < 0 && errno == EINTR) {
    }
    ::close(started[0]);
    EXPECT_EQ(got, 0);

    // Ending the first holder must free the lock while cat still runs; had cat inherited the lock,
    // this start would find the folder held.
    first.reset();
    const PreparedStateFolder next = prepareStateFolder(place, writable);
    EXPECT_TRUE(next.taken) << "the started program still holds the folder's lock";

    ::close(input[1]);
    int status = 0;
    pid_t waited = 0;
    // Closing input lets cat reach end of input and exit; EINTR retries the wait.
    while ((waited = ::waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    ASSERT_EQ(waited, child);
    // The program ran (an exec that failed would have freed the lock by ending the child).
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
} // namespace lexorin::core
