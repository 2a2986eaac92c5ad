// What reading a dictionary reports beyond its cards (whether the text was read to its end),
// and how much room it takes for them.
#include "core/formats/dictionary.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

namespace lexorin::core {
namespace {

using namespace std::string_literals;
using testing::TempDir;
using testing::writeFile;

struct ReportCase {
    const char* name;
    std::string bytes;
    std::size_t cards;
    bool readWhole;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const ReportCase& c, std::ostream* os) {
    *os << c.name;
}

class DictionaryReport : public ::testing::TestWithParam<ReportCase> {
protected:
    TempDir m_dir;
};

TEST_P(DictionaryReport, FromMemory) {
    CardList list;
    const LoadReport report = appendDictionary(GetParam().bytes, list);
    EXPECT_EQ(report.cards, GetParam().cards);
    EXPECT_EQ(report.readWhole, GetParam().readWhole);
}

TEST_P(DictionaryReport, FromFile) {
    const auto file = m_dir / "cards.txt";
    writeFile(file, GetParam().bytes);
    CardList list;
    const LoadReport report = loadDictionary(file, list);
    EXPECT_EQ(report.cards, GetParam().cards);
    EXPECT_EQ(report.readWhole, GetParam().readWhole);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DictionaryReport,
    ::testing::Values(ReportCase{"EmptyFile", "", 0, true},
                      ReportCase{"EndOfFileEndsTheList", "q1\r\na1\r\nq2\r\na2", 2, true},
                      ReportCase{"EmptyAnswerIsNoStop", "q1\r\n\r\nq2\r\na2\r\n", 2, true},
                      ReportCase{"OnlyLineEndsAfterTheStop", "q\r\na\r\n\r\n\n\r\r\n\r", 1, true},
                      ReportCase{"CtrlZAsLastByteAfterTheStop", "q\r\na\r\n\r\n\x1A", 1, true},
                      ReportCase{"CtrlZAsLastByteAfterTheCards", "q\r\na\r\n\x1A", 1, true},
                      ReportCase{"BlankLineInTheMiddle", "q1\r\na1\r\n\r\nq2\r\na2\r\n", 1, false},
                      ReportCase{"FirstLineEmpty", "\r\nq\r\na\r\n", 0, false},
                      ReportCase{"JunkAfterAnEmptyLine",
                                 "q\r\na\r\n\r\n\x00\xFF\x01"s
                                 "\r\n",
                                 1, false},
                      ReportCase{"CtrlZFollowedByLineEnds", "q\r\na\r\n\r\n\x1A\r\n", 1, false},
                      ReportCase{"CtrlZNotLastAfterTheStop", "q\r\na\r\n\r\n\x1A\x1A", 1, false},
                      ReportCase{"LineOfCarriageReturnsThenText", "q\r\na\r\n\r\r\nx", 1, false},
                      ReportCase{"MarkThenEmptyLine", "\xEF\xBB\xBF\r\nq\r\na", 0, false},
                      ReportCase{"Utf16BlankLineInTheMiddle",
                                 "\xFF\xFEq\0\r\0\n\0a\0\r\0\n\0\r\0\n\0x\0"s, 1, false}),
    [](const auto& info) { return info.param.name; });

// Text far past the stop, beyond the first block a file is read in, is still found.
TEST(DictionaryReport, TextManyBlocksAfterTheStopIsFound) {
    TempDir dir;
    const auto file = dir / "cards.txt";
    const std::string lineEnds(3 << 20, '\n');
    for (const bool junk : {false, true}) {
        writeFile(file, "q\r\na\r\n" + lineEnds + (junk ? "x" : ""));
        CardList list;
        const LoadReport report = loadDictionary(file, list);
        EXPECT_EQ(report.cards, 1u);
        EXPECT_EQ(report.readWhole, !junk) << (junk ? "with" : "without") << " text at the end";
    }
}

// ---------------------------------------------------------------------------------------------
// Room taken for the cards

// A bound on the bytes a list of the cards should take: 32 bytes a row and its texts. (A card
// read from a file takes a 16-byte row and its lines as they were read, line ends included.)
std::size_t neededBytes(const CardList& list) {
    std::size_t bytes = static_cast<std::size_t>(list.rowCount()) * 4 * sizeof(std::uint64_t);
    for (int row = 0; row < list.rowCount(); ++row) {
        for (int column = 0; column < kColumnCount; ++column)
            bytes += list.cell(column, row).size();
    }
    return bytes;
}

struct RoomCase {
    const char* name;
    std::string (*bytes)();
    std::size_t cards;
};

void PrintTo(const RoomCase& c, std::ostream* os) {
    *os << c.name;
}

class DictionaryRoom : public ::testing::TestWithParam<RoomCase> {
protected:
    void check(const CardList& list) const {
        ASSERT_EQ(static_cast<std::size_t>(list.rowCount()), GetParam().cards + 1);
        // A little over what the cards take: neither room for lines that were never read nor
        // the slack of growing step by step.
        EXPECT_LE(list.memoryBytes(), neededBytes(list) + neededBytes(list) / 16 + 1024);
    }

    TempDir m_dir;
};

TEST_P(DictionaryRoom, FromMemory) {
    CardList list;
    appendDictionary(GetParam().bytes(), list);
    check(list);
}

TEST_P(DictionaryRoom, FromFile) {
    const auto file = m_dir / "cards.txt";
    writeFile(file, GetParam().bytes());
    CardList list;
    loadDictionary(file, list);
    check(list);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DictionaryRoom,
    ::testing::Values(
        // Counting line feeds would reserve a million rows here.
        RoomCase{"OneCardThenLineFeeds", [] { return "q\na\n" + std::string(2'000'000, '\n'); }, 1},
        RoomCase{"OneCardThenJunkAfterAnEmptyLine",
                 [] {
                     std::string bytes = "q\r\na\r\n\r\n";
                     for (int i = 0; i < 200'000; ++i)
                         bytes += "junk \xE0\xE1\r\n";
                     return bytes;
                 },
                 1},
        // The first card fills the first 1 MiB block a file is read in to its last byte; the
        // empty line that ends the list starts the next block.
        RoomCase{"StopRightAfterABlockEdge",
                 [] {
                     std::string bytes = "q\n" + std::string((1 << 20) - 3, 'a') + "\n\r\n";
                     for (int i = 0; i < 100'000; ++i)
                         bytes += "junk\r\n";
                     return bytes;
                 },
                 1},
        // Cards to the end: room for all of them at once, in either code.
        RoomCase{"ManyCp1251Cards",
                 [] {
                     std::string bytes;
                     for (int i = 0; i < 100'000; ++i)
                         bytes +=
                             "\xE2\xEE\xEF\xF0\xEE\xF1 " + std::to_string(i) + "\r\nanswer\r\n";
                     return bytes;
                 },
                 100'000},
        RoomCase{"ManyCardsWithEmptyAnswersAndLoneCarriageReturns",
                 [] {
                     std::string bytes = "\xEF\xBB\xBF";
                     for (int i = 0; i < 100'000; ++i)
                         bytes += "\r\rвопрос\r" + std::to_string(i) + "\n\r\n";
                     return bytes;
                 },
                 100'000}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace lexorin::core
