// Cards that refer to the bytes of the file they were read from: reading a file in pieces,
// saving such cards (copied through where their bytes may be), and what they cost in memory.

#include "card_rows.h"
#include "core/card_list.h"
#include "core/cp1251.h"
#include "core/dictionary.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace lexorin::core {
namespace {

using namespace std::string_literals;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;

using testing::Cards;
using testing::cardsOf;

const std::string kBom = "\xEF\xBB\xBF";

// ---------------------------------------------------------------------------------------------
// Saving what was read

struct CopyCase {
    const char* name;
    std::string file;
    std::function<void(CardList&)> edit;
    std::string saved;
};

void PrintTo(const CopyCase& c, std::ostream* os) {
    *os << c.name;
}

class DictionaryCopyThrough : public ::testing::TestWithParam<CopyCase> {
protected:
    TempDir m_dir;
};

// The bytes are compared as booleans: a failure message of megabytes helps nobody.
TEST_P(DictionaryCopyThrough, SavedBytesFollowTheWritingRules) {
    const auto source = m_dir / "source.txt";
    const auto target = m_dir / "target.txt";
    writeFile(source, GetParam().file);
    CardList list;
    loadDictionary(source, list);
    if (GetParam().edit)
        GetParam().edit(list);
    const std::string bytes = dictionaryBytes(list);
    EXPECT_TRUE(bytes == GetParam().saved) << bytes.substr(0, 200);
    saveDictionary(target, list);
    EXPECT_TRUE(readFile(target) == GetParam().saved);
}

const std::string kCp1251Cards = "\xE2\xEE\xEF\xF0\xEE\xF1\r\n\xEE\xF2\xE2\xE5\xF2\r\n"
                                 "q2\r\na2\r\n"
                                 "q3\r\n\r\n";

INSTANTIATE_TEST_SUITE_P(
    Files, DictionaryCopyThrough,
    ::testing::Values(
        CopyCase{"UntouchedCp1251", kCp1251Cards, {}, kCp1251Cards},
        CopyCase{"NoLineEndAfterTheLastAnswer", "q\r\na", {}, "q\r\na\r\n"},
        CopyCase{"LineFeedsBecomeCrLf", "q\na\nq2\r\na2\n", {}, "q\r\na\r\nq2\r\na2\r\n"},
        // A text that lost a CR on reading must not be copied with it.
        CopyCase{"LoneCarriageReturnsStayDropped",
                 "q\rx\r\na\rb\r\nq2\r\na2\r\n",
                 {},
                 "qx\r\nab\r\nq2\r\na2\r\n"},
        CopyCase{"CtrlZAtTheEndIsNoText", "q\r\na\r\n\x1A", {}, "q\r\na\r\n"},
        CopyCase{"Utf8OutsideCp1251StaysUtf8",
                 kBom + "\xD0\xB2\r\n\xE6\x97\xA5\r\n",
                 {},
                 kBom + "\xD0\xB2\r\n\xE6\x97\xA5\r\n"},
        CopyCase{"Utf8WithMarkOfCp1251TextsBecomesCp1251",
                 kBom + "\xD0\xB2\r\n\xE2\x82\xAC\r\n",
                 {},
                 "\xE2\r\n\x88\r\n"},
        CopyCase{"Utf8OfCyrillicIsWrittenInCp1251",
                 "\xD0\xB2\xD0\xBE\r\nx\r\n",
                 {},
                 "\xE2\xEE\r\nx\r\n"},
        CopyCase{
            "Utf16IsWrittenInCp1251", "\xFF\xFEq\0\r\0\n\0\x32\x04\r\0\n\0"s, {}, "q\r\n\xE2\r\n"},
        CopyCase{"EditedQuestionIsEncodedTheRestCopied", kCp1251Cards,
                 [](CardList& list) { list.setCell(Column::Question, 2, "новый"); },
                 "\xE2\xEE\xEF\xF0\xEE\xF1\r\n\xEE\xF2\xE2\xE5\xF2\r\n"
                 "\xED\xEE\xE2\xFB\xE9\r\na2\r\n"
                 "q3\r\n\r\n"},
        CopyCase{"ExchangedCardsAreCopiedInTheirNewOrder", kCp1251Cards,
                 [](CardList& list) { list.swapCards(1, 3); },
                 "q3\r\n\r\nq2\r\na2\r\n\xE2\xEE\xEF\xF0\xEE\xF1\r\n\xEE\xF2\xE2\xE5\xF2\r\n"},
        CopyCase{"EmptiedQuestionIsWrittenAsABlank", kCp1251Cards,
                 [](CardList& list) { list.setCell(Column::Question, 2, ""); },
                 "\xE2\xEE\xEF\xF0\xEE\xF1\r\n\xEE\xF2\xE2\xE5\xF2\r\n"
                 " \r\na2\r\n"
                 "q3\r\n\r\n"},
        CopyCase{"TextOutsideCp1251TurnsTheFileToUtf8", kCp1251Cards,
                 [](CardList& list) { list.setCell(Column::Answer, 2, "日本"); },
                 kBom + cp1251ToUtf8("\xE2\xEE\xEF\xF0\xEE\xF1\r\n\xEE\xF2\xE2\xE5\xF2\r\n") +
                     "q2\r\n日本\r\nq3\r\n\r\n"},
        // The first card gone, the next question's Windows-1251 bytes would read back as a
        // byte-order mark.
        CopyCase{"QuestionLikeAUtf8MarkComesFirst", "q\r\n\xFF\r\n\xEF\xBB\xBFx\r\ny\r\n",
                 [](CardList& list) { list.deleteRow(1); },
                 kBom + cp1251ToUtf8("\xEF\xBB\xBFx") + "\r\ny\r\n"},
        CopyCase{"QuestionLikeAUtf16MarkComesFirst", "q\r\n\xFF\r\n\xFF\xFEx\r\ny\r\n",
                 [](CardList& list) { list.deleteRow(1); },
                 kBom + cp1251ToUtf8("\xFF\xFEx") + "\r\ny\r\n"},
        // What is left would read back as UTF-8.
        CopyCase{"RemainingBytesFormUtf8", "q\r\n\xFF\r\n\xD0\xB6\r\ny\r\n",
                 [](CardList& list) { list.deleteRow(1); },
                 kBom + cp1251ToUtf8("\xD0\xB6") + "\r\ny\r\n"},
        // Too long for the compact form of a card, and too long for a reference of its own.
        CopyCase{
            "LinesLongerThanACardReference",
            "q\r\n" + std::string(10'000, 'a') + "\r\n" + std::string(9'000, 'q') + "\r\na\r\n",
            {},
            "q\r\n" + std::string(10'000, 'a') + "\r\n" + std::string(9'000, 'q') + "\r\na\r\n"},
        CopyCase{"LineLongerThanATextReference",
                 "q\r\n" + std::string((1 << 24) + 5, '\xE0') + "\r\nq2\r\na2\r\n",
                 {},
                 "q\r\n" + std::string((1 << 24) + 5, '\xE0') + "\r\nq2\r\na2\r\n"}),
    [](const auto& info) { return info.param.name; });

// Cards from two files in one list, one of them UTF-8: each is written in the file's encoding,
// and the cards still read after the list they came from is emptied.
TEST(DictionaryFileCards, CardsOfTwoFilesAreWrittenTogether) {
    TempDir dir;
    writeFile(dir / "a.txt", "\xE0\r\n\xE1\r\n");
    writeFile(dir / "b.txt", kBom + "\xD0\xB2\r\nb\r\n");
    CardList first;
    CardList second;
    loadDictionary(dir / "a.txt", first);
    loadDictionary(dir / "b.txt", second);
    first.appendCards(second);
    second.setRowCount(1);
    EXPECT_EQ(cardsOf(first), (Cards{{"а", "б"}, {"в", "b"}}));
    EXPECT_EQ(dictionaryBytes(first), "\xE0\r\n\xE1\r\n\xE2\r\nb\r\n");
}

// Two files loaded one after the other into the same list lie side by side in the list's file
// space: the cards of the second follow those of the first without a gap, yet are written from
// their own file.
TEST(DictionaryFileCards, FilesLoadedOneAfterTheOtherAreWrittenEachFromItsOwnBytes) {
    TempDir dir;
    writeFile(dir / "a.txt", "a1\r\nA1\r\na2\r\nA2\r\n");
    writeFile(dir / "b.txt", "b\r\nB\r\n");
    writeFile(dir / "c.txt", "c1\r\nC1\r\n");
    CardList list;
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        loadDictionary(dir / name, list);
    EXPECT_EQ(dictionaryBytes(list), "a1\r\nA1\r\na2\r\nA2\r\nb\r\nB\r\nc1\r\nC1\r\n");
}

// ---------------------------------------------------------------------------------------------
// Reading in pieces

// A text and the cards it holds, made together: many cards of lengths that vary, so that the
// pieces a file is read in end at every kind of place (inside a text, between CR and LF, inside
// a multi-byte character).
struct PieceCase {
    const char* name;
    std::string lineEnd;
    bool utf8;
    bool loneCarriageReturns;
    std::string tail;
    bool readWhole;
};

void PrintTo(const PieceCase& c, std::ostream* os) {
    *os << c.name;
}

class DictionaryPieces : public ::testing::TestWithParam<PieceCase> {
protected:
    void SetUp() override {
        const PieceCase& c = GetParam();
        const std::string letter = c.utf8 ? "\xD0\xB6" : "\xE6";
        for (int i = 0; m_bytes.size() < (3u << 20); ++i) {
            std::string question = "q" + std::to_string(i);
            std::string questionBytes = question;
            std::string answer;
            std::string answerBytes;
            for (int k = 0; k < i % 301; ++k) {
                const bool cyrillic = k % 3 == 0;
                question += cyrillic ? "ж" : "x";
                questionBytes += cyrillic ? letter : "x";
                answer += "ж";
                answerBytes += letter;
            }
            if (c.loneCarriageReturns && i % 7 == 0)
                questionBytes.insert(1, "\r");
            m_bytes += questionBytes + c.lineEnd + answerBytes + c.lineEnd;
            m_cards.emplace_back(question, answer);
        }
        m_bytes += c.tail;
    }

    std::string m_bytes;
    Cards m_cards;
    TempDir m_dir;
};

TEST_P(DictionaryPieces, FileReadsAsTheWholeText) {
    writeFile(m_dir / "cards.txt", m_bytes);
    CardList fromFile;
    const LoadReport report = loadDictionary(m_dir / "cards.txt", fromFile);
    EXPECT_EQ(report.readWhole, GetParam().readWhole);
    EXPECT_EQ(report.cards, m_cards.size());
    EXPECT_TRUE(cardsOf(fromFile) == m_cards);
    CardList fromMemory;
    appendDictionary(m_bytes, fromMemory);
    EXPECT_TRUE(cardsOf(fromMemory) == m_cards);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DictionaryPieces,
    ::testing::Values(PieceCase{"Cp1251CrLf", "\r\n", false, false, "", true},
                      PieceCase{"Cp1251Lf", "\n", false, false, "", true},
                      PieceCase{"Utf8CrLf", "\r\n", true, false, "", true},
                      PieceCase{"LoneCarriageReturns", "\r\n", false, true, "", true},
                      PieceCase{"CtrlZAtTheEnd", "\r\n", false, false, "\x1A", true},
                      PieceCase{"EndedByAnEmptyLine", "\r\n", false, false,
                                "\r\n\r\n" + std::string(1 << 20, '\n'), true},
                      PieceCase{"TextAfterTheEmptyLine", "\r\n", true, false,
                                "\r\n" + std::string(1 << 20, '\n') + "x", false}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// Memory

// A card read from a file costs a 16-byte row besides the file's own bytes; the bytes go with
// the last card that refers to them.
TEST(DictionaryFileCards, CostTheFileAndSixteenBytesACard) {
    TempDir dir;
    std::string bytes;
    for (int i = 0; i < 100'000; ++i)
        bytes += "\xE2\xEE\xEF\xF0\xEE\xF1 " + std::to_string(i) + "\r\nanswer\r\n";
    writeFile(dir / "cards.txt", bytes);
    CardList list;
    loadDictionary(dir / "cards.txt", list);
    EXPECT_LE(list.memoryBytes(), bytes.size() + 100'001 * 16 + 100'001 * 16 / 16 + 4096);

    CardList other;
    other.appendCards(list);
    list.setRowCount(1);
    EXPECT_LT(list.memoryBytes(), 1024u);
    EXPECT_EQ(other.cell(Column::Question, 100'000), "вопрос 99999");
    other.setRowCount(1);
    EXPECT_LT(other.memoryBytes(), 1024u);
}

} // namespace
} // namespace lexorin::core
