/*
 * Tests writeFileAtomically, which takes a producer that pushes bytes into a ByteSink and, in its
 * two-argument form, may call StartOver to drop what it has pushed so far. The tests check the
 * resulting content, that no temporary file is left in the folder, and that mode, owner and links
 * of an existing target are kept. They also check that failures throw FileError naming the
 * requested path and a write while leaving the folder unchanged. Permission cases run as root and
 * drop to another user in a forked child; a size-limit fixture makes write() itself fail half way.
 */
#include "core/files/atomic_file.h"
#include "core/files/file_error.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <string>
#include <vector>

#include <grp.h>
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

// Writes text to file; after a false start, first bytes that are thrown away: more than the
// write buffer holds, so that some of them have reached the file, and a short tail after them.
void writeText(const std::filesystem::path& file, std::string_view text, bool falseStart = false) {
    if (!falseStart) {
        writeFileAtomically(file, [text](const ByteSink& sink) { sink(text); });
        return;
    }
    writeFileAtomically(file, [text](const ByteSink& sink, const StartOver& startOver) {
        // 3 << 20 is 3 MiB, more than the write buffer holds, so part of it has already gone out
        // before startOver is called.
        sink(std::string(3 << 20, 'X'));
        sink("tail");
        // Everything pushed so far, including the still buffered "tail", must vanish; only text
        // pushed after this call may reach the file.
        startOver();
        sink(text);
    });
}

class AtomicFile : public ::testing::Test {
protected:
    TempDir m_dir;
};

TEST_F(AtomicFile, PiecesOfEverySizeArriveInOrder) {
    // Small pieces are buffered, a piece larger than the buffer goes straight out: both must
    // keep their order.
    const std::string big(3 << 20, 'B');
    // Built alongside the pushes, so the expected bytes follow exactly the order in which they
    // were sunk.
    std::string expected;
    const auto file = m_dir / "cards.txt";
    writeFileAtomically(file, [&](const ByteSink& sink) {
        for (int i = 0; i < 1000; ++i) {
            const std::string piece = std::to_string(i) + ",";
            sink(piece);
            expected += piece;
        }
        sink(big);
        expected += big;
        // An empty piece must add nothing and must not disturb the order around it.
        sink("");
        sink("tail");
        expected += "tail";
    });
    EXPECT_EQ(readFile(file), expected);
    // The folder holds the target alone, so no temporary file survives a successful write.
    EXPECT_EQ(entries(m_dir.path()), std::vector<std::string>{"cards.txt"});
}

TEST_F(AtomicFile, StartingOverKeepsOnlyWhatFollows) {
    const auto file = m_dir / "cards.txt";
    writeFile(file, "old");
    // The 3 MiB dropped by the false start must leave no trace in the file or the folder.
    writeText(file, "new", true);
    EXPECT_EQ(readFile(file), "new");
    EXPECT_EQ(entries(m_dir.path()), std::vector<std::string>{"cards.txt"});
}

TEST_F(AtomicFile, NothingProducedGivesAnEmptyFile) {
    const auto file = m_dir / "empty.txt";
    writeFileAtomically(file, [](const ByteSink&) {});
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(std::filesystem::file_size(file), 0u);
}

TEST_F(AtomicFile, ReplacesContentAndKeepsPermissionBits) {
    const auto file = m_dir / "cards.txt";
    // Longer old content shows that no stale bytes remain after the shorter new text.
    writeFile(file, "old content that is longer than the new one");
    std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
    writeText(file, "new");
    EXPECT_EQ(readFile(file), "new");
    // 0640 is owner read/write plus group read, the bits set just above; the replacement keeps
    // them.
    EXPECT_EQ(permissions(file), 0640u);
}

TEST_F(AtomicFile, NewFileIsReadableByAll) {
    const auto file = m_dir / "new.txt";
    writeText(file, "x");
    EXPECT_EQ(permissions(file), 0644u);
}

// link.txt holds an absolute path to hop, and hop a path relative to its own folder, so the write
// must follow both and resolve real/cards.txt against m_dir, creating the file there while both
// links stay links.
TEST_F(AtomicFile, DanglingLinkGetsItsFileWhereItPoints) {
    // A chain: an absolute link to a relative link to a file that does not exist yet.
    std::filesystem::create_directory(m_dir / "real");
    std::filesystem::create_symlink("real/cards.txt", m_dir / "hop");
    std::filesystem::create_symlink(m_dir / "hop", m_dir / "link.txt");
    writeText(m_dir / "link.txt", "new");
    EXPECT_TRUE(std::filesystem::is_symlink(m_dir / "link.txt"));
    EXPECT_TRUE(std::filesystem::is_symlink(m_dir / "hop"));
    EXPECT_EQ(readFile(m_dir / "real" / "cards.txt"), "new");
    EXPECT_EQ(permissions(m_dir / "real" / "cards.txt"), 0644u);
}

TEST_F(AtomicFile, WritingThroughALinkReplacesTheLinkedFile) {
    const auto real = m_dir / "real.txt";
    const auto link = m_dir / "link.txt";
    writeFile(real, "old");
    std::filesystem::create_symlink(real, link);
    writeText(link, "new");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(readFile(real), "new");
}

// One way for a write to fail: a test name, a setup, and the errno and user text the FileError
// must carry.
struct FailureCase {
    const char* name;
    // Prepares the folder and returns the target to write.
    std::filesystem::path (*prepare)(const std::filesystem::path& folder);
    int errnoValue;
    const char* text;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class AtomicFileFailure : public ::testing::TestWithParam<FailureCase> {
protected:
    TempDir m_dir;
};

TEST_P(AtomicFileFailure, ThrowsAndLeavesTheFolderAsItWas) {
    const auto target = GetParam().prepare(m_dir.path());
    // Taken after setup, so the comparison at the end shows the failed write left no temporary
    // file or other entry.
    const auto before = entries(m_dir.path());
    try {
        writeText(target, "content");
        FAIL() << "no error for " << target;
    } catch (const FileError& error) {
        EXPECT_EQ(error.code(), GetParam().errnoValue);
        EXPECT_STREQ(error.what(), GetParam().text);
        // The window names the file the user asked for and says that it was being written.
        EXPECT_EQ(error.operation(), FileOperation::Write);
        // The path is the target as given, not where links or folders resolve it to.
        EXPECT_EQ(error.path(), target);
    }
    EXPECT_EQ(entries(m_dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, AtomicFileFailure,
    ::testing::Values(FailureCase{"TargetIsAFolder",
                                  [](const std::filesystem::path& folder) {
                                      // A folder with a file inside sits at the target's name, so
                                      // a write that replaced the folder would show.
                                      std::filesystem::create_directory(folder / "cards.txt");
                                      writeFile(folder / "cards.txt" / "inside", "kept");
                                      return folder / "cards.txt";
                                  },
                                  EISDIR, "File access denied"},
                      FailureCase{"FolderMissing",
                                  [](const std::filesystem::path& folder) {
                                      return folder / "missing" / "cards.txt";
                                  },
                                  ENOENT, "File not found"},
                      // Replacing it would take the FIFO away from whoever uses it.
                      FailureCase{"TargetIsAFifo",
                                  [](const std::filesystem::path& folder) {
                                      // A failing mkfifo is a setup problem, reported as
                                      // runtime_error rather than as the FileError the test
                                      // expects.
                                      if (::mkfifo((folder / "fifo").c_str(), 0644) != 0)
                                          throw std::runtime_error("mkfifo failed");
                                      return folder / "fifo";
                                  },
                                  EACCES, "File access denied"},
                      FailureCase{"LinksInACircle",
                                  [](const std::filesystem::path& folder) {
                                      // a and b point at each other, so resolving a never ends and
                                      // the system reports ELOOP.
                                      std::filesystem::create_symlink("b", folder / "a");
                                      std::filesystem::create_symlink("a", folder / "b");
                                      return folder / "a";
                                  },
                                  ELOOP, "I/O error 40"},
                      FailureCase{"FolderIsAFile",
                                  [](const std::filesystem::path& folder) {
                                      writeFile(folder / "plain", "x");
                                      return folder / "plain" / "cards.txt";
                                  },
                                  ENOTDIR, "Path not found"}),
    [](const auto& info) { return info.param.name; });

TEST_F(AtomicFile, TargetFolderKeepsItsContentAfterFailure) {
    const auto target = m_dir / "cards.txt";
    std::filesystem::create_directory(target);
    writeFile(target / "inside", "kept");
    EXPECT_THROW(writeText(target, "content"), FileError);
    EXPECT_EQ(readFile(target / "inside"), "kept");
    EXPECT_EQ(entries(target), std::vector<std::string>{"inside"});
}

TEST_F(AtomicFile, FailingProducerKeepsTheOldFileAndLeavesNoTemporary) {
    const auto file = m_dir / "cards.txt";
    writeFile(file, "old content");
    const std::string big(2 << 20, 'x');
    // The producer throws after more than 2 MiB has been sunk; its runtime_error passes through as
    // it is, and neither the old content nor the folder listing may change.
    EXPECT_THROW(writeFileAtomically(file,
                                     [&](const ByteSink& sink) {
                                         sink(big);
                                         sink("more");
                                         throw std::runtime_error("producer failed");
                                     }),
                 std::runtime_error);
    EXPECT_EQ(readFile(file), "old content");
    EXPECT_EQ(entries(m_dir.path()), std::vector<std::string>{"cards.txt"});
}

// Owners and permissions. Root passes every permission check, so where a test needs them to
// hold it writes as another user, in a child process.
constexpr uid_t kOtherUser = 65534;

bool isRoot() {
    return ::geteuid() == 0;
}

// The user who writes in writeAs: another user when running as root, else this one.
uid_t writer() {
    // As root the write goes to kOtherUser so that permission checks apply; any other user is
    // already subject to them.
    return isRoot() ? kOtherUser : ::geteuid();
}

// Writes text to target as writer() (see writeText): 0 written, 1 FileError, anything else
// another failure.
int writeAs(const std::filesystem::path& target, std::string_view text, bool falseStart = false) {
    // Turns the outcome into a small number so that it can cross the process boundary as an exit
    // status.
    const auto attempt = [&] {
        try {
            writeText(target, text, falseStart);
            return 0;
        } catch (const FileError&) {
            return 1;
        } catch (...) {
            return 2;
        }
    };
    // Without root there is no other user to become, so the attempt runs in this process.
    if (!isRoot())
        return attempt();
    const pid_t child = ::fork();
    if (child == 0) {
        // Groups and gid are dropped before setuid, because after setuid the child no longer has
        // the privilege to change them; a failure exits with 3, outside the codes attempt returns.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0)
            ::_exit(3);
        ::_exit(attempt());
    }
    int status = 0;
    // 4 covers a failed fork, a failed wait and a child that did not exit normally, such as one
    // killed by a signal.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return 4;
    // Otherwise the child's own code comes back: 0 to 2 from attempt, 3 from dropping privileges.
    return WEXITSTATUS(status);
}

struct stat statOf(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0)
        throw std::runtime_error("stat failed");
    return info;
}

void changeOwner(const std::filesystem::path& file, uid_t uid, gid_t gid) {
    if (::chown(file.c_str(), uid, gid) != 0)
        throw std::runtime_error("chown failed");
}

class AtomicFileOwner : public ::testing::Test {
protected:
    // Others get read and execute on the temporary folder so the forked child, running as another
    // user, can reach files inside it.
    void SetUp() override { std::filesystem::permissions(m_dir.path(), kOpenFolder); }
    void TearDown() override {
        // Folders closed to writing by a test must be opened again to be removed.
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.path())) {
            if (entry.is_directory())
                std::filesystem::permissions(entry.path(), kOpenFolder);
        }
    }

    static constexpr auto kOpenFolder =
        std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
        std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
        std::filesystem::perms::others_exec;
    TempDir m_dir;
};

TEST_F(AtomicFileOwner, ReplacementKeepsOwnerGroupAndMode) {
    if (!isRoot())
        GTEST_SKIP() << "only root can give a file to another user";
    const auto file = m_dir / "cards.txt";
    writeFile(file, "old");
    // An owner and group that differ from both root's and kOtherUser's ids; only root may hand a
    // file to them.
    changeOwner(file, 4321, 8765);
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    // Root itself writes here, so the replacement can and must get back the original owner, group
    // and mode.
    writeText(file, "new");
    const struct stat info = statOf(file);
    EXPECT_EQ(readFile(file), "new");
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 8765u);
    // Masking with 07777 compares the permission bits with the set-id and sticky bits, leaving out
    // the file type.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(AtomicFileOwner, AnotherUsersWritableFileBecomesTheWritersOwn) {
    if (!isRoot())
        GTEST_SKIP() << "only root can prepare another user's file";
    // The owner cannot be kept by an ordinary user; that must not stop the write.
    const auto shared = m_dir / "shared";
    std::filesystem::create_directory(shared);
    // The shared folder is writable by everyone, so the other user may create a new file beside
    // the target.
    std::filesystem::permissions(shared, std::filesystem::perms::all);
    const auto file = shared / "cards.txt";
    writeFile(file, "old");
    changeOwner(file, 4321, 8765);
    ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
    ASSERT_EQ(writeAs(file, "new"), 0);
    const struct stat info = statOf(file);
    EXPECT_EQ(readFile(file), "new");
    // The writer cannot hand the file to 4321, so it becomes the writer's own; the write still
    // succeeds and the 0666 mode is kept.
    EXPECT_EQ(info.st_uid, writer());
    EXPECT_EQ(info.st_mode & 07777, 0666u);
}

// A link from the writer's own folder to a file it may write in a folder it may not write:
// there is no room for a temporary file beside the target.
class AtomicFileNoRoomBeside : public AtomicFileOwner {
protected:
    // mine, owned by the writer, holds a relative link up into locked, which the writer gets no
    // right to write into.
    void SetUp() override {
        AtomicFileOwner::SetUp();
        std::filesystem::create_directory(m_locked);
        std::filesystem::create_directory(m_mine);
        changeOwner(m_mine, writer(), static_cast<gid_t>(-1));
        std::filesystem::create_symlink("../locked/cards.txt", m_mine / "cards.txt");
    }
    // Takes the owner's write bit off locked, so no temporary file can be created beside the
    // target.
    void lock() const {
        std::filesystem::permissions(m_locked, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::remove);
    }

    const std::filesystem::path m_locked = m_dir / "locked";
    const std::filesystem::path m_mine = m_dir / "mine";
};

TEST_F(AtomicFileNoRoomBeside, WritableTargetIsWrittenInPlace) {
    const auto target = m_locked / "cards.txt";
    writeFile(target, "old content, longer than the new");
    changeOwner(target, writer(), static_cast<gid_t>(-1));
    lock();
    // Taken before the writes, so the check at the end can show the same file was rewritten in
    // place rather than replaced.
    const ino_t inode = statOf(target).st_ino;
    ASSERT_EQ(writeAs(m_mine / "cards.txt", "new"), 0);
    EXPECT_EQ(readFile(target), "new");
    // Starting over in place empties the file again.
    ASSERT_EQ(writeAs(m_mine / "cards.txt", "newer", true), 0);
    EXPECT_EQ(readFile(target), "newer");
    EXPECT_EQ(statOf(target).st_ino, inode);
    EXPECT_TRUE(std::filesystem::is_symlink(m_mine / "cards.txt"));
    EXPECT_EQ(entries(m_locked), std::vector<std::string>{"cards.txt"});
}

TEST_F(AtomicFileNoRoomBeside, MissingTargetIsRefused) {
    lock();
    // 1 means writeAs caught a FileError: with no room beside it, a missing target cannot be
    // created.
    EXPECT_EQ(writeAs(m_mine / "cards.txt", "new"), 1);
    EXPECT_TRUE(entries(m_locked).empty());
}

// A write that fails half way (here: the process's file size limit, which fails write() with
// EFBIG just as a full disk fails it with ENOSPC) must not touch the old file.
class AtomicFileSizeLimit : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved so that TearDown can put the limit back for the rest of the process.
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &m_saved), 0);
        // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the
        // process.
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_saved;
        // Only the soft limit is lowered; the hard limit stays, so TearDown can raise it again
        // without privilege.
        limited.rlim_cur = kLimit;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    }
    void TearDown() override {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }

    // 1 MiB; the test pushes 64 pieces of 64 KiB, 4 MiB in all, so the limit is crossed part way.
    static constexpr rlim_t kLimit = 1 << 20;
    TempDir m_dir;
    rlimit m_saved{};
    void (*m_savedHandler)(int) = SIG_DFL;
};

TEST_F(AtomicFileSizeLimit, WriteFailureKeepsTheOldFile) {
    const auto file = m_dir / "cards.txt";
    writeFile(file, "old content");
    const std::string piece(64 * 1024, 'x');
    try {
        writeFileAtomically(file, [&](const ByteSink& sink) {
            for (int i = 0; i < 64; ++i)
                sink(piece);
        });
        FAIL() << "writing past the size limit succeeded";
    } catch (const FileError& error) {
        EXPECT_EQ(error.code(), EFBIG);
        EXPECT_STREQ(error.what(), "File too large");
    }
    // Old content and folder listing are unchanged, so no partial temporary file remains.
    EXPECT_EQ(readFile(file), "old content");
    EXPECT_EQ(entries(m_dir.path()), std::vector<std::string>{"cards.txt"});
}

} // namespace
} // namespace lexorin::core
