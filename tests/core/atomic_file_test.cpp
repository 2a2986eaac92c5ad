/*
 * Exercises writeFileAtomically, which takes a target path and a producer that is handed a
 * ByteSink to push bytes through, by checking what ends up on disk. The success cases cover byte
 * order across small and oversized pieces, empty output, kept or default permission bits, and
 * writing through a symbolic link. The failure cases run as parameters, through a throwing
 * producer, or under a lowered file size limit. They check the FileError code and text and that
 * the folder's entries are the same afterwards, so no stray file is left beside the target. Each
 * fixture owns a TempDir, so every test starts from its own folder.
 */
#include "core/atomic_file.h"
#include "core/file_error.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lexorin::core {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;

// Sorted names of the folder's direct entries, so comparisons don't depend on directory iteration
// order; any file left next to the target shows up as an extra name.
std::vector<std::string> entries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Masking with 07777 keeps the rwx, setuid, setgid and sticky bits and drops the file-type bits of
// st_mode; a stat failure throws, so the test fails instead of comparing garbage.
mode_t permissions(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0)
        throw std::runtime_error("stat failed");
    return info.st_mode & 07777;
}

// Shorthand for a producer that sends the whole text as one piece.
void writeText(const std::filesystem::path& file, std::string_view text) {
    writeFileAtomically(file, [text](const ByteSink& sink) { sink(text); });
}

class AtomicFile : public ::testing::Test {
protected:
    TempDir m_dir;
};

TEST_F(AtomicFile, PiecesOfEverySizeArriveInOrder) {
    // Small pieces are buffered, a piece larger than the buffer goes straight out: both must
    // keep their order.
    const std::string big(3 << 20, 'B');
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
        // An empty piece must add nothing and must not disturb the order of what follows.
        sink("");
        sink("tail");
        expected += "tail";
    });
    EXPECT_EQ(readFile(file), expected);
    // The target is the only entry: nothing else written during the call remains in the folder.
    EXPECT_EQ(entries(m_dir.path()), std::vector<std::string>{"cards.txt"});
}

TEST_F(AtomicFile, NothingProducedGivesAnEmptyFile) {
    const auto file = m_dir / "empty.txt";
    // The producer never calls the sink, yet the file must still be created with size zero.
    writeFileAtomically(file, [](const ByteSink&) {});
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(std::filesystem::file_size(file), 0u);
}

TEST_F(AtomicFile, ReplacesContentAndKeepsPermissionBits) {
    const auto file = m_dir / "cards.txt";
    // The old text is longer than the new one, so a result that kept the old length would show
    // trailing bytes.
    writeFile(file, "old content that is longer than the new one");
    // Owner read and write plus group read is 0600 | 0040 = 0640, which must survive the
    // replacement.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
    writeText(file, "new");
    EXPECT_EQ(readFile(file), "new");
    EXPECT_EQ(permissions(file), 0640u);
}

TEST_F(AtomicFile, NewFileIsReadableByAll) {
    const auto file = m_dir / "new.txt";
    writeText(file, "x");
    // A file that did not exist gets read and write for its owner and read for group and others.
    EXPECT_EQ(permissions(file), 0644u);
}

TEST_F(AtomicFile, WritingThroughALinkReplacesTheLinkedFile) {
    const auto real = m_dir / "real.txt";
    const auto link = m_dir / "link.txt";
    writeFile(real, "old");
    std::filesystem::create_symlink(real, link);
    writeText(link, "new");
    // The link itself must stay a link; the new content lands in the file it points to.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(readFile(real), "new");
}

// errnoValue is compared with FileError::code() and text with what(), for a target made by
// prepare.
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
    // The listing is taken after prepare, so the check is against the folder as the case set it
    // up.
    const auto target = GetParam().prepare(m_dir.path());
    const auto before = entries(m_dir.path());
    try {
        writeText(target, "content");
        // Reached only when writeText returns normally, which counts as a failure.
        FAIL() << "no error for " << target;
    } catch (const FileError& error) {
        EXPECT_EQ(error.code(), GetParam().errnoValue);
        EXPECT_STREQ(error.what(), GetParam().text);
    }
    EXPECT_EQ(entries(m_dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, AtomicFileFailure,
    ::testing::Values(FailureCase{"TargetIsAFolder",
                                  [](const std::filesystem::path& folder) {
                                      // The target path is an existing, non-empty folder: expected
                                      // EISDIR with the text "File access denied".
                                      std::filesystem::create_directory(folder / "cards.txt");
                                      writeFile(folder / "cards.txt" / "inside", "kept");
                                      return folder / "cards.txt";
                                  },
                                  EISDIR, "File access denied"},
                      FailureCase{"FolderMissing",
                                  [](const std::filesystem::path& folder) {
                                      // The parent folder does not exist: expected ENOENT.
                                      return folder / "missing" / "cards.txt";
                                  },
                                  ENOENT, "File not found"},
                      FailureCase{"FolderIsAFile",
                                  [](const std::filesystem::path& folder) {
                                      // The parent is a regular file, so the path can't be walked:
                                      // expected ENOTDIR.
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
    // A 2 MiB piece and a small one go out before the producer throws, so the failure comes after
    // real output.
    const std::string big(2 << 20, 'x');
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

// A write that fails half way (here: the process's file size limit, which fails write() with
// EFBIG just as a full disk fails it with ENOSPC) must not touch the old file.
class AtomicFileSizeLimit : public ::testing::Test {
protected:
    // SIGXFSZ is ignored before the limit is lowered: under the default action, going past
    // RLIMIT_FSIZE would kill the process, whereas with it ignored write() fails with EFBIG. Only
    // the soft limit (rlim_cur) is lowered.
    void SetUp() override {
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &m_saved), 0);
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_saved;
        limited.rlim_cur = kLimit;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    }
    // Restores the saved limit and handler so that later tests in the same process write without a
    // cap.
    void TearDown() override {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }

    // 1 MiB soft limit on file size.
    static constexpr rlim_t kLimit = 1 << 20;
    TempDir m_dir;
    rlimit m_saved{};
    void (*m_savedHandler)(int) = SIG_DFL;
};

TEST_F(AtomicFileSizeLimit, WriteFailureKeepsTheOldFile) {
    const auto file = m_dir / "cards.txt";
    writeFile(file, "old content");
    // 64 pieces of 64 KiB make 4 MiB, four times the limit, so a write fails part way through.
    const std::string piece(64 * 1024, 'x');
    try {
        writeFileAtomically(file, [&](const ByteSink& sink) {
            for (int i = 0; i < 64; ++i)
                sink(piece);
        });
        FAIL() << "writing past the size limit succeeded";
    } catch (const FileError& error) {
        EXPECT_EQ(error.code(), EFBIG);
        // The message must be the standard text for EFBIG.
        EXPECT_EQ(error.what(), fileErrorText(EFBIG));
    }
    EXPECT_EQ(readFile(file), "old content");
    EXPECT_EQ(entries(m_dir.path()), std::vector<std::string>{"cards.txt"});
}

} // namespace
} // namespace lexorin::core
