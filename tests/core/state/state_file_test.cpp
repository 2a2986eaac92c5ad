/*
 * Tests the raw state-file helpers. readRecordFile must give exactly the first record-size bytes
 * of a regular file, reached through links if needed, and nothing for a missing, short or
 * non-regular target. readFileHead reads up to a limit. writeStateFile must replace a file with
 * exactly the new bytes and report failures as FileError carrying the system error code. After a
 * failed write, the earlier file must remain and no stray entry may be left.
 */
#include "core/files/file_error.h"
#include "core/state/state_file.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cerrno>
#include <csignal>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>

namespace lexorin::core {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;

// Matches the length of kWhole: ten digits and fourteen letters.
constexpr std::size_t kRecord = 24;
const std::string kWhole = "0123456789abcdefghijklmn";

struct ReadCase {
    const char* name;
    // Prepares the folder and returns the file to read.
    std::filesystem::path (*prepare)(const std::filesystem::path& folder);
    // The expected result: nullopt where nothing may be read, otherwise the record.
    std::optional<std::string> record;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class RecordFileRead : public ::testing::TestWithParam<ReadCase> {
protected:
    TempDir m_dir;
};

// Each case builds its files in a fresh folder, so no case sees another's entries.
TEST_P(RecordFileRead, GivesTheRecordOrNothing) {
    EXPECT_EQ(readRecordFile(GetParam().prepare(m_dir.path()), kRecord), GetParam().record);
}

// The prepare functions are capture-free lambdas, which is what lets them convert to the plain
// function pointer in ReadCase.
INSTANTIATE_TEST_SUITE_P(
    Files, RecordFileRead,
    ::testing::Values(
        ReadCase{"Missing", [](const auto& folder) { return folder / "data.dat"; }, std::nullopt},
        ReadCase{"Empty",
                 [](const auto& folder) {
                     writeFile(folder / "data.dat", "");
                     return folder / "data.dat";
                 },
                 std::nullopt},
        ReadCase{"OneByteShort",
                 [](const auto& folder) {
                     writeFile(folder / "data.dat", kWhole.substr(0, kRecord - 1));
                     return folder / "data.dat";
                 },
                 std::nullopt},
        ReadCase{"Exact",
                 [](const auto& folder) {
                     writeFile(folder / "data.dat", kWhole);
                     return folder / "data.dat";
                 },
                 kWhole},
        ReadCase{"LongerGivesTheFirstRecord",
                 [](const auto& folder) {
                     // The bytes after the first record are ignored, so a longer file still gives
                     // its first record.
                     writeFile(folder / "data.dat", kWhole + "tail that is not read");
                     return folder / "data.dat";
                 },
                 kWhole},
        ReadCase{"LinkToAFile",
                 [](const auto& folder) {
                     writeFile(folder / "real", kWhole);
                     std::filesystem::create_symlink(folder / "real", folder / "data.dat");
                     return folder / "data.dat";
                 },
                 kWhole},
        ReadCase{"LinkToNothing",
                 [](const auto& folder) {
                     std::filesystem::create_symlink(folder / "gone", folder / "data.dat");
                     return folder / "data.dat";
                 },
                 std::nullopt},
        ReadCase{"Folder",
                 [](const auto& folder) {
                     std::filesystem::create_directory(folder / "data.dat");
                     return folder / "data.dat";
                 },
                 std::nullopt},
        // Opening a FIFO for reading would wait for a writer that never comes.
        ReadCase{"FifoWithoutWriter",
                 [](const auto& folder) {
                     const auto fifo = folder / "data.dat";
                     // A failed mkfifo throws, so the case errors instead of quietly testing a
                     // missing file.
                     if (::mkfifo(fifo.c_str(), 0644) != 0)
                         throw std::runtime_error("mkfifo failed");
                     return fifo;
                 },
                 std::nullopt},
        ReadCase{"PathThroughAFile",
                 [](const auto& folder) {
                     writeFile(folder / "plain", kWhole);
                     // The parent of this path is a regular file, so the lookup fails with ENOTDIR
                     // rather than a missing entry, and that must also give nothing.
                     return folder / "plain" / "data.dat";
                 },
                 std::nullopt}),
    [](const auto& info) { return info.param.name; });

// A limit above the length stops at the end, and a zero limit gives an empty string rather than
// nullopt. Only the missing file gives nullopt.
TEST(FileHead, StopsAtTheLimitOrTheEnd) {
    TempDir dir;
    writeFile(dir / "dir.dat", "abcdef");
    EXPECT_EQ(readFileHead(dir / "dir.dat", 4), "abcd");
    EXPECT_EQ(readFileHead(dir / "dir.dat", 100), "abcdef");
    EXPECT_EQ(readFileHead(dir / "dir.dat", 0), "");
    EXPECT_EQ(readFileHead(dir / "missing", 100), std::nullopt);
}

// Writing 1168 bytes and then 24 checks that the replacement has the new length and keeps no tail
// of the longer file.
TEST(StateFileWrite, CreatesAndReplacesWithExactlyTheBytes) {
    TempDir dir;
    const auto file = dir / "position.dat";
    writeStateFile(file, std::string(1168, 'x'));
    EXPECT_EQ(readFile(file), std::string(1168, 'x'));
    writeStateFile(file, kWhole);
    EXPECT_EQ(readFile(file), kWhole);
}

// A folder at the target must make the write fail with EISDIR, and the folder and its contents
// must survive.
TEST(StateFileWrite, FailureIsReportedAndAFolderInTheWayStays) {
    TempDir dir;
    const auto file = dir / "data.dat";
    std::filesystem::create_directory(file);
    writeFile(file / "inside", "kept");
    try {
        writeStateFile(file, kWhole);
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(error.code(), EISDIR);
    }
    EXPECT_EQ(readFile(file / "inside"), "kept");
}

// A write that fails half way leaves the previous good file, not a deleted or cut one. The
// process's file size limit makes the write fail as a full disk would.
TEST(StateFileWrite, FailedWriteKeepsThePreviousFile) {
    TempDir dir;
    const auto file = dir / "data.dat";
    const std::string previous(1168, 'p');
    writeFile(file, previous);

    // The limit and the SIGXFSZ handler are saved, and both are restored before any expectation
    // runs.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Ignoring SIGXFSZ makes a write past the limit fail with EFBIG instead of ending the test
    // process.
    const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // 512 bytes is below the 1168 the write needs, so the write fails part way.
    limited.rlim_cur = 512;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    bool failed = false;
    try {
        writeStateFile(file, std::string(1168, 'n'));
    } catch (const FileError& error) {
        // Only a FileError carrying EFBIG counts; any other failure leaves failed false.
        failed = error.code() == EFBIG;
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);

    EXPECT_TRUE(failed);
    EXPECT_EQ(readFile(file), previous);
    // Exactly one entry means the failed write left no temporary file beside the kept one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}

} // namespace
} // namespace lexorin::core
