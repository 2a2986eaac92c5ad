// The close's save of a list: a file that still holds the list exactly as it was read is left
// as it is, and any other list is written as the writing rules say.

#include "core/cards/card_list.h"
#include "core/files/file_identity.h"
#include "core/formats/dictionary.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <random>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>

namespace lexorin::core {
namespace {

using namespace std::string_literals;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;

// The file's time is set to this before each read. Touched then moves it by one second, while the
// other cases keep it.
constexpr std::int64_t kReadTime = 1'000'000'000;

// Sets both access and modification time to the whole second given. A failed ASSERT here ends only
// this helper, not the test.
void setModified(const std::filesystem::path& file, std::int64_t seconds) {
    const timespec times[2] = {{static_cast<time_t>(seconds), 0},
                               {static_cast<time_t>(seconds), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

// What happens to the file on disk between the read and the close.
enum class Meanwhile { Nothing, Touched, ReplacedBySameBytes, Grown };

// written says whether saveDictionaryIfChanged must write the file.
struct CloseCase {
    const char* name;
    std::string file;
    std::function<void(CardList&)> edit;
    Meanwhile meanwhile;
    bool written;
};

void PrintTo(const CloseCase& c, std::ostream* os) {
    *os << c.name;
}

class CloseSave : public ::testing::TestWithParam<CloseCase> {
protected:
    TempDir m_dir;
};

// Left or written, the file ends holding what writing the list gives.
TEST_P(CloseSave, LeavesOnlyAnUntouchedListInItsUnchangedFile) {
    const CloseCase& c = GetParam();
    const auto file = m_dir / "study";
    writeFile(file, c.file);
    setModified(file, kReadTime);
    CardList list;
    loadDictionary(file, list);
    if (c.edit)
        c.edit(list);
    // Touched changes only the time. ReplacedBySameBytes renames another file with the same bytes
    // and time over this one, so only its identity differs. Grown adds a card but keeps the time.
    // All three must be written, so neither the same bytes nor the same time alone counts as
    // unchanged.
    switch (c.meanwhile) {
    case Meanwhile::Nothing:
        break;
    case Meanwhile::Touched:
        setModified(file, kReadTime + 1);
        break;
    case Meanwhile::ReplacedBySameBytes:
        writeFile(m_dir / "other", c.file);
        setModified(m_dir / "other", kReadTime);
        std::filesystem::rename(m_dir / "other", file);
        break;
    case Meanwhile::Grown:
        writeFile(file, c.file + "q\r\na\r\n");
        setModified(file, kReadTime);
        break;
    }
    // Taken after the changes, so a file left alone must keep this very identity.
    const std::optional<FileIdentity> before = identityOf(file);
    const std::string expected = dictionaryBytes(list);

    // fileHoldsList must foretell what the save then does.
    EXPECT_EQ(fileHoldsList(file, list), !c.written);
    EXPECT_EQ(saveDictionaryIfChanged(file, list), c.written);
    EXPECT_TRUE(readFile(file) == expected);
    // A written file has a new inode, so the path ends up naming a new file.
    if (!c.written)
        EXPECT_EQ(identityOf(file), before);
    else
        EXPECT_NE(identityOf(file)->inode, before->inode);
}

// Three cards, every line ending in CR LF, the last card with an empty answer.
const std::string kCards = "\xE2\xEE\xEF\xF0\xEE\xF1\r\n\xEE\xF2\xE2\xE5\xF2\r\nq2\r\na2\r\n"
                           "q3\r\n\r\n";
const std::string kBom = "\xEF\xBB\xBF";

// Reading a cell, changing columns that are not written, or swapping cards and back all leave the
// file. LF line ends, a missing last line end, empty lines or Ctrl-Z after the list, a lone CR,
// and the UTF-8 and UTF-16 files are all written. The UTF-16 row needs the s suffix, since its
// bytes hold NULs that would end a plain literal.
INSTANTIATE_TEST_SUITE_P(
    Lists, CloseSave,
    ::testing::Values(
        CloseCase{"UntouchedCp1251", kCards, {}, Meanwhile::Nothing, false},
        CloseCase{"OneCard", "q\r\na\r\n", {}, Meanwhile::Nothing, false},
        CloseCase{"CellReadOnly", kCards, [](CardList& l) { (void)l.cell(Column::Answer, 2); },
                  Meanwhile::Nothing, false},
        CloseCase{"CounterAndNumberAreNotWritten", kCards,
                  [](CardList& l) {
                      // Counter and Number are not written, so changing them still leaves the file
                      // holding the list.
                      l.setCell(Column::Counter, 1, "3");
                      l.setCell(Column::Number, 2, "9");
                  },
                  Meanwhile::Nothing, false},
        CloseCase{"FileTouched", kCards, {}, Meanwhile::Touched, true},
        CloseCase{"FileReplacedBySameBytes", kCards, {}, Meanwhile::ReplacedBySameBytes, true},
        CloseCase{"FileGrown", kCards, {}, Meanwhile::Grown, true},
        CloseCase{"QuestionEdited", kCards,
                  [](CardList& l) { l.setCell(Column::Question, 2, "q2"); }, Meanwhile::Nothing,
                  true},
        CloseCase{"CardsExchanged", kCards, [](CardList& l) { l.swapCards(1, 2); },
                  Meanwhile::Nothing, true},
        CloseCase{"ExchangedAndBack", kCards,
                  [](CardList& l) {
                      // Two swaps of the same cards restore the order, so the file is left.
                      l.swapCards(1, 2);
                      l.swapCards(1, 2);
                  },
                  Meanwhile::Nothing, false},
        CloseCase{"LastCardDeleted", kCards, [](CardList& l) { l.deleteRow(3); },
                  Meanwhile::Nothing, true},
        CloseCase{"CardAppended", kCards, [](CardList& l) { l.appendRow("4", "q4", "a4"); },
                  Meanwhile::Nothing, true},
        CloseCase{"AllCleared", kCards, [](CardList& l) { l.setRowCount(1); }, Meanwhile::Nothing,
                  true},
        CloseCase{"LineFeeds", "q\na\nq2\na2\n", {}, Meanwhile::Nothing, true},
        CloseCase{"NoLineEndAtTheEnd", "q\r\na", {}, Meanwhile::Nothing, true},
        CloseCase{"EmptyLinesAfterTheList", "q\r\na\r\n\r\n\r\n", {}, Meanwhile::Nothing, true},
        CloseCase{"CtrlZAtTheEnd", "q\r\na\r\n\x1A", {}, Meanwhile::Nothing, true},
        CloseCase{"LoneCarriageReturn", "q\rx\r\na\r\n", {}, Meanwhile::Nothing, true},
        CloseCase{"Utf8", kBom + "\xD0\xB2\r\n\xE6\x97\xA5\r\n", {}, Meanwhile::Nothing, true},
        CloseCase{"Utf16", "\xFF\xFEq\0\r\0\n\0a\0\r\0\n\0"s, {}, Meanwhile::Nothing, true}),
    [](const auto& info) { return info.param.name; });

// The second load adds to the same list, so the list matches neither file.
TEST(CloseSave, ListOfCardsFromTwoFilesIsWritten) {
    TempDir dir;
    writeFile(dir / "a", "q\r\na\r\n");
    writeFile(dir / "b", "q\r\na\r\n");
    CardList list;
    loadDictionary(dir / "a", list);
    loadDictionary(dir / "b", list);
    EXPECT_FALSE(fileHoldsList(dir / "a", list));
    EXPECT_FALSE(fileHoldsList(dir / "b", list));
}

// A file with the same bytes is still not the file the list was read from, and a missing file
// holds nothing.
TEST(CloseSave, FileOfAnotherListIsWritten) {
    TempDir dir;
    writeFile(dir / "a", "q\r\na\r\n");
    writeFile(dir / "b", "q\r\na\r\n");
    CardList list;
    loadDictionary(dir / "a", list);
    EXPECT_TRUE(fileHoldsList(dir / "a", list));
    EXPECT_FALSE(fileHoldsList(dir / "b", list));
    EXPECT_FALSE(fileHoldsList(dir / "missing", list));
}

// Any file, any edits: leaving a file is never seen, since it holds what writing would give.
TEST(CloseSaveProperty, FileEndsAsWritingWouldLeaveIt) {
    TempDir dir;
    std::mt19937 random(16);
    // The pieces mix single bytes, two two-byte sequences, a blank, each kind of line end (CR LF
    // twice, to weigh it) and Ctrl-Z.
    const std::string pieces[] = {"q",    "\xE0\xE1", "\xD0\xB2", " ",   "\r\n",
                                  "\r\n", "\n",       "\r",       "\x1A"};
    int left = 0;
    for (int round = 0; round < 400; ++round) {
        std::string bytes;
        const int count = static_cast<int>(random() % 24);
        for (int i = 0; i < count; ++i)
            bytes += pieces[random() % std::size(pieces)];
        // Half of the files are in the form writing gives them, so that leaving them is tried.
        if (round % 2 == 0) {
            CardList shaped;
            appendDictionary(bytes, shaped);
            bytes = dictionaryBytes(shaped);
        }
        const auto file = dir / "study";
        writeFile(file, bytes);
        CardList list;
        loadDictionary(file, list);
        // Cards are rows 1 to rowCount() - 1.
        const int cards = list.rowCount() - 1;
        // Case 1 edits a random answer and case 2 swaps the first and last card; cases 0 and 3
        // change nothing.
        switch (random() % 4) {
        case 1:
            if (cards > 0)
                list.setCell(Column::Answer, 1 + static_cast<int>(random() % cards), "x");
            break;
        case 2:
            if (cards > 1)
                list.swapCards(1, cards);
            break;
        default:
            break;
        }
        const std::string expected = dictionaryBytes(list);
        // When the file is left, its bytes must already be what writing gives.
        if (!saveDictionaryIfChanged(file, list)) {
            ++left;
            ASSERT_EQ(bytes, expected) << "round " << round;
        }
        ASSERT_EQ(readFile(file), expected) << "round " << round;
    }
    // More than 50 files left in 400 rounds shows that leaving a file is really tried.
    EXPECT_GT(left, 50);
}

} // namespace
} // namespace lexorin::core
