/*
 * Checks that proposedSaveName proposes "Словарь<n>.txt" with the lowest n, counting from 1, whose
 * name is not taken, so a gap is filled before the count goes higher. It is tried three ways: with
 * a predicate the test builds from a set of taken names, with a real temporary folder that each
 * case fills first, and with a folder that does not exist. Each case's name goes to PrintTo and to
 * the suite's name generator, so a failure is reported by that name.
 */
#include "core/formats/save_name.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <ostream>

#include <set>
#include <string>

namespace lexorin::core {
namespace {

using testing::TempDir;
using testing::writeFile;

// One case for the predicate form: the names the predicate calls taken, and the name that must
// come back.
struct TakenCase {
    const char* name;
    std::set<std::string> taken;
    const char* proposed;
};

// Prints only the case name, so gtest does not dump the whole set when a case fails.
void PrintTo(const TakenCase& c, std::ostream* os) {
    *os << c.name;
}

class SaveNameProposal : public ::testing::TestWithParam<TakenCase> {};

// The predicate is set membership. With {"Словарь1.txt", "Словарь3.txt"} taken, 1 is refused and 2
// is free, so "Словарь2.txt" is expected.
TEST_P(SaveNameProposal, FirstFreeNumber) {
    const auto& taken = GetParam().taken;
    EXPECT_EQ(
        proposedSaveName([&](std::string_view name) { return taken.count(std::string(name)) > 0; }),
        GetParam().proposed);
}

// The last argument names each instance after its case. TenPresent shows that the number goes past
// one digit: with 1 to 10 taken, 11 follows.
INSTANTIATE_TEST_SUITE_P(
    Names, SaveNameProposal,
    ::testing::Values(
        TakenCase{"NonePresent", {}, "Словарь1.txt"},
        TakenCase{"OneAndTwoPresent", {"Словарь1.txt", "Словарь2.txt"}, "Словарь3.txt"},
        TakenCase{"OnlyTwoPresent", {"Словарь2.txt"}, "Словарь1.txt"},
        TakenCase{"GapAfterOne", {"Словарь1.txt", "Словарь3.txt"}, "Словарь2.txt"},
        TakenCase{"TenPresent",
                  {"Словарь1.txt", "Словарь2.txt", "Словарь3.txt", "Словарь4.txt", "Словарь5.txt",
                   "Словарь6.txt", "Словарь7.txt", "Словарь8.txt", "Словарь9.txt", "Словарь10.txt"},
                  "Словарь11.txt"}),
    [](const auto& info) { return info.param.name; });

// prepare fills the still empty folder before the call, and proposed is the name that must come
// back.
struct FolderCase {
    const char* name;
    void (*prepare)(const std::filesystem::path& folder);
    const char* proposed;
};

void PrintTo(const FolderCase& c, std::ostream* os) {
    *os << c.name;
}

// Each test gets its own TempDir, so no case sees another case's entries.
class SaveNameInFolder : public ::testing::TestWithParam<FolderCase> {
protected:
    TempDir m_dir;
};

TEST_P(SaveNameInFolder, CountsEveryEntryOfThatName) {
    GetParam().prepare(m_dir.path());
    EXPECT_EQ(proposedSaveName(m_dir.path()), GetParam().proposed);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, SaveNameInFolder,
    ::testing::Values(FolderCase{"Empty", [](const auto&) {}, "Словарь1.txt"},
                      FolderCase{"FilesOneAndTwo",
                                 [](const auto& folder) {
                                     writeFile(folder / "Словарь1.txt", "q\r\na\r\n");
                                     writeFile(folder / "Словарь2.txt", "");
                                 },
                                 "Словарь3.txt"},
                      FolderCase{"OnlyFileTwo",
                                 [](const auto& folder) { writeFile(folder / "Словарь2.txt", ""); },
                                 "Словарь1.txt"},
                      FolderCase{"FolderOfThatName",
                                 [](const auto& folder) {
                                     // A directory with the name takes it just as a file does, so
                                     // 2 is proposed.
                                     std::filesystem::create_directory(folder / "Словарь1.txt");
                                 },
                                 "Словарь2.txt"},
                      FolderCase{"LinkLeadingNowhere",
                                 [](const auto& folder) {
                                     // A link to a path that does not exist still takes the name:
                                     // the entry counts, not its target.
                                     std::filesystem::create_symlink(folder / "gone",
                                                                     folder / "Словарь1.txt");
                                 },
                                 "Словарь2.txt"},
                      FolderCase{"OtherNamesDoNotCount",
                                 [](const auto& folder) {
                                     // The match is byte-exact. Another case of extension, no
                                     // extension or a lower-case first letter each leave
                                     // "Словарь1.txt" free.
                                     writeFile(folder / "Словарь1.TXT", "");
                                     writeFile(folder / "Словарь1", "");
                                     writeFile(folder / "словарь1.txt", "");
                                 },
                                 "Словарь1.txt"}),
    [](const auto& info) { return info.param.name; });

TEST(SaveNameInMissingFolder, ProposesTheFirstName) {
    TempDir dir;
    // A folder that does not exist has no name taken, so the first name is proposed rather than an
    // error.
    EXPECT_EQ(proposedSaveName(dir / "missing"), "Словарь1.txt");
}

} // namespace
} // namespace lexorin::core
