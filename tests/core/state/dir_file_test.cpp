#include "core/files/file_error.h"
#include "core/state/dir_file.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

namespace lexorin::core {
namespace {

using namespace std::string_literals;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;

const std::string kBom = "\xEF\xBB\xBF";

struct ParseCase {
    const char* name;
    std::string bytes;
    RememberedFolders folders;
};

void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

class DirFileParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(DirFileParse, ReadsTwoLines) {
    EXPECT_EQ(parseDirFile(GetParam().bytes), GetParam().folders);
}

INSTANTIATE_TEST_SUITE_P(
    LineRules, DirFileParse,
    ::testing::Values(
        ParseCase{"Empty", "", {"", ""}},
        ParseCase{"TwoLines", "/home/a\r\n/home/b\r\n", {"/home/a", "/home/b"}},
        ParseCase{"LineFeedsOnly", "/a\n/b\n", {"/a", "/b"}},
        ParseCase{"OneLine", "/a\r\n", {"/a", ""}},
        ParseCase{"OneLineWithoutLineEnd", "/a", {"/a", ""}},
        ParseCase{"SecondLineWithoutLineEnd", "/a\r\n/b", {"/a", "/b"}},
        ParseCase{"EmptyFirstLine", "\r\n/b\r\n", {"", "/b"}},
        ParseCase{"LinesAfterTheSecondIgnored", "/a\r\n/b\r\n/c\r\n/d", {"/a", "/b"}},
        ParseCase{"LoneCarriageReturnsDropped", "/a\rx\r\n/b\r\r\n\r", {"/ax", "/b"}},
        ParseCase{"CtrlZAsLastByteIsNoText", "/a\r\n/b\x1A", {"/a", "/b"}},
        ParseCase{"CtrlZInALineIsText", "/a\x1A\r\n/b\r\n", {"/a\x1A", "/b"}},
        ParseCase{"Cp1251", "C:\\\xCF\xE0\xEF\xEA\xE0\r\n/\xB8\r\n", {"C:\\Папка", "/ё"}},
        ParseCase{"Utf8WithoutMark", "/папка\r\n/b\r\n", {"/папка", "/b"}},
        ParseCase{"Utf8OnTheSecondLineOnly", "/a\r\n/ёж\r\n", {"/a", "/ёж"}},
        ParseCase{"MarkWithAscii", kBom + "/a\r\n/b\r\n", {"/a", "/b"}},
        ParseCase{"MarkKeepsBytesAsTheyAre", kBom + "/\xFF\r\n/中\r\n", {"/\xFF", "/中"}},
        ParseCase{"InvalidUtf8IsCp1251", "/\xD0\xB6\r\n/\xFF\r\n", {"/Р¶", "/я"}},
        // Only the two lines that are read decide: a damaged third line changes nothing.
        ParseCase{"ThirdLineDoesNotDecide", "/ж\r\n/b\r\n\xFF\xFE", {"/ж", "/b"}}),
    [](const auto& info) { return info.param.name; });

struct WriteCase {
    const char* name;
    RememberedFolders folders;
    std::string bytes;
    RememberedFolders readBack;
};

void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

class DirFileWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(DirFileWrite, WritesEachLineWithCrLf) {
    EXPECT_EQ(dirFileBytes(GetParam().folders), GetParam().bytes);
}

TEST_P(DirFileWrite, ReadsBack) {
    EXPECT_EQ(parseDirFile(dirFileBytes(GetParam().folders)), GetParam().readBack);
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, DirFileWrite,
    ::testing::Values(
        WriteCase{"BothEmpty", {"", ""}, "\r\n\r\n", {"", ""}},
        WriteCase{
            "Ascii", {"/home/a", "/home/b"}, "/home/a\r\n/home/b\r\n", {"/home/a", "/home/b"}},
        WriteCase{"CyrillicAsCp1251",
                  {"/Папка", "/ё"},
                  "/\xCF\xE0\xEF\xEA\xE0\r\n/\xB8\r\n",
                  {"/Папка", "/ё"}},
        WriteCase{"OutsideTheCodePageAsUtf8",
                  {"/папка", "/中"},
                  kBom + "/папка\r\n/中\r\n",
                  {"/папка", "/中"}},
        // These Windows-1251 bytes happen to be valid UTF-8 ("/ж"): read back they would be
        // another folder, so the file is written as UTF-8.
        WriteCase{"Cp1251ThatReadsAsUtf8", {"/Р¶", ""}, kBom + "/Р¶\r\n\r\n", {"/Р¶", ""}},
        // Not valid UTF-8 as a whole ("я" is 0xFF), but read back its first three bytes
        // would be taken for the byte-order mark.
        WriteCase{
            "Cp1251ThatStartsLikeTheMark", {"п»їя", "/b"}, kBom + "п»їя\r\n/b\r\n", {"п»їя", "/b"}},
        WriteCase{
            "InvalidUtf8KeptAsBytes", {"/\xFF", "/b"}, kBom + "/\xFF\r\n/b\r\n", {"/\xFF", "/b"}},
        // A folder with a line break cannot be one line; it is simply not remembered.
        WriteCase{"LineFeedInAFolder", {"/a\nb", "/c"}, "\r\n/c\r\n", {"", "/c"}},
        WriteCase{"CarriageReturnInAFolder", {"/a", "/b\r"}, "/a\r\n\r\n", {"/a", ""}}),
    [](const auto& info) { return info.param.name; });

class DirFile : public ::testing::Test {
protected:
    TempDir m_dir;
};

TEST_F(DirFile, WrittenFileReadsBack) {
    const RememberedFolders folders{"/home/user/Словари", "/tmp"};
    writeDirFile(m_dir / "dir.dat", folders);
    EXPECT_EQ(readFile(m_dir / "dir.dat"), "/home/user/\xD1\xEB\xEE\xE2\xE0\xF0\xE8\r\n/tmp\r\n");
    EXPECT_EQ(readDirFile(m_dir / "dir.dat"), folders);
}

TEST_F(DirFile, MissingOrNotAFileGivesNoFolders) {
    EXPECT_EQ(readDirFile(m_dir / "dir.dat"), RememberedFolders{});
    std::filesystem::create_directory(m_dir / "dir.dat");
    EXPECT_EQ(readDirFile(m_dir / "dir.dat"), RememberedFolders{});
}

TEST_F(DirFile, WriteFailureThrows) {
    EXPECT_THROW(writeDirFile(m_dir / "missing" / "dir.dat", {"/a", "/b"}), FileError);
}

// No path is this long: such a line comes only from a damaged file, and reading stops short
// of it instead of taking in the whole file.
const std::string kHugeLine(1 << 20, 'x');

TEST_F(DirFile, HugeLinesAfterTheSecondAreNotNeeded) {
    writeFile(m_dir / "dir.dat", "/a\r\n/b\r\n" + kHugeLine);
    EXPECT_EQ(readDirFile(m_dir / "dir.dat"), (RememberedFolders{"/a", "/b"}));
}

TEST_F(DirFile, HugeSecondLineCountsAsEmpty) {
    writeFile(m_dir / "dir.dat", "/ж\r\n" + kHugeLine + "\r\n");
    EXPECT_EQ(readDirFile(m_dir / "dir.dat"), (RememberedFolders{"/ж", ""}));
}

TEST_F(DirFile, HugeFirstLineLeavesBothEmpty) {
    writeFile(m_dir / "dir.dat", kHugeLine + "\r\n/b\r\n");
    EXPECT_EQ(readDirFile(m_dir / "dir.dat"), RememberedFolders{});
}

} // namespace
} // namespace lexorin::core
