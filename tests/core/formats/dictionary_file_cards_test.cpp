// Cards that refer to the bytes of the file they were read from: reading a file in pieces,
// saving such cards (copied through where their bytes may be), and what they cost in memory.

#include "card_rows.h"
#include "core/cards/card_list.h"
#include "core/cards/list_editing.h"
#include "core/formats/dictionary.h"
#include "core/text/cp1251.h"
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
        // The CR of a last question line without LF is dropped, and no answer line follows.
        CopyCase{"LastQuestionEndsInABareCr", "q1\r\na1\r\nq2\r", {}, "q1\r\na1\r\nq2\r\n\r\n"},
        CopyCase{"LastQuestionEndsInABareCrAfterLf", "q1\na1\nq2\r", {}, "q1\r\na1\r\nq2\r\n\r\n"},
        CopyCase{"LastQuestionEndsInABareCrInUtf16",
                 "\xFF\xFEq\0\r\0\n\0a\0\r\0\n\0q\0\x32\0\r\0"s,
                 {},
                 "q\r\na\r\nq2\r\n\r\n"},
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

// Lists made of the cards of two files, as ordinary commands make them: the files' bytes lie
// side by side in the list's file space, and the copying of untouched runs must stop where one
// file ends.
struct TwoFilesCase {
    const char* name;
    std::string first;
    std::string second;
    // Loads both files into one list (false: the second into another list, moved back after).
    bool oneList;
    std::string saved;
};

void PrintTo(const TwoFilesCase& c, std::ostream* os) {
    *os << c.name;
}

class DictionaryTwoFiles : public ::testing::TestWithParam<TwoFilesCase> {};

TEST_P(DictionaryTwoFiles, SavedAsOneListOfBoth) {
    const TwoFilesCase& c = GetParam();
    TempDir dir;
    writeFile(dir / "first.txt", c.first);
    writeFile(dir / "second.txt", c.second);
    CardList study;
    CardList learnt;
    loadDictionary(dir / "first.txt", study);
    loadDictionary(dir / "second.txt", c.oneList ? study : learnt);
    if (!c.oneList)
        moveAllCards(learnt, study);
    EXPECT_EQ(dictionaryBytes(study), c.saved);
    saveDictionary(dir / "saved.txt", study);
    EXPECT_EQ(readFile(dir / "saved.txt"), c.saved);
}

const std::string kTwoCards = "q1\r\na1\r\nq2\r\na2\r\n";
const std::string kLearntCards = "l1\r\nla1\r\nl2\r\nla2\r\n";

INSTANTIATE_TEST_SUITE_P(
    Commands, DictionaryTwoFiles,
    ::testing::Values(
        TwoFilesCase{"MoveBack", kTwoCards, kLearntCards, false, kTwoCards + kLearntCards},
        TwoFilesCase{"SecondDictionary", kTwoCards, kLearntCards, true, kTwoCards + kLearntCards},
        TwoFilesCase{"SameFileTwice", kTwoCards, kTwoCards, true, kTwoCards + kTwoCards},
        // The first file's last answer has no line end: its bytes end right before the next
        // file's.
        TwoFilesCase{"FirstEndsWithoutLineEnd", "q1\r\na1", kLearntCards, true,
                     "q1\r\na1\r\n" + kLearntCards},
        TwoFilesCase{"FirstEndsInABareCr", "q1\r\na1\r\nq2\r", kLearntCards, false,
                     "q1\r\na1\r\nq2\r\n\r\n" + kLearntCards},
        TwoFilesCase{"LineFeedsThenCrLf", "q1\na1\n", kLearntCards, true,
                     "q1\r\na1\r\n" + kLearntCards}),
    [](const auto& info) { return info.param.name; });

// A list that ends early (text after an empty question line) takes its encoding from the whole
// file, as a file read whole does, wherever the byte that decides it lies.
class DictionaryShortReadEncoding : public ::testing::TestWithParam<std::size_t> {};

TEST_P(DictionaryShortReadEncoding, DecidedFromTheWholeFile) {
    std::string bytes = "\xD0\xB4\xD0\xBE\xD0\xBC\r\nhouse\r\n\r\n";
    bytes += std::string(GetParam() - bytes.size(), 'x');
    bytes += "\xFF\r\n";
    TempDir dir;
    writeFile(dir / "cards.txt", bytes);
    CardList fromFile;
    const LoadReport report = loadDictionary(dir / "cards.txt", fromFile);
    EXPECT_FALSE(report.readWhole);
    CardList fromMemory;
    appendDictionary(bytes, fromMemory);
    const Cards windows1251 = {{cp1251ToUtf8("\xD0\xB4\xD0\xBE\xD0\xBC"), "house"}};
    EXPECT_EQ(cardsOf(fromFile), windows1251);
    EXPECT_EQ(cardsOf(fromMemory), windows1251);
}

INSTANTIATE_TEST_SUITE_P(InvalidByteAt, DictionaryShortReadEncoding,
                         ::testing::Values(std::size_t{100} << 10, std::size_t{300} << 10,
                                           std::size_t{3} << 20));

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
