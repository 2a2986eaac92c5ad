/*
 * Tests for reading and writing the two-line-per-card dictionary format. Reading takes raw bytes
 * either from memory (appendDictionary) or from a file (loadDictionary) and appends cards to a
 * CardList. The tests cover line rules, encoding detection (UTF-8, Windows-1251 and UTF-16), row
 * numbering, load errors, and lines or characters that cross the blocks a file is read in. Writing
 * goes from a CardList to bytes (dictionaryBytes) or to a file (saveDictionary). Its tests check
 * exact output bytes, round trips, failed saves and streaming of large lists. Parameterized suites
 * run each case both from memory and through a TempDir file, so the two read paths must agree.
 */
#include "card_rows.h"
#include "core/files/file_error.h"
#include "core/formats/card_file.h"
#include "core/formats/dictionary.h"
#include "core/text/cp1251.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace lexorin::core {
namespace {

using namespace std::string_literals;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;

using testing::Cards;
using testing::cardsOf;

// A fresh CardList already holds row 0: the tests expect a row count of cards + 1. So the first
// card here gets number "1", and each later card is numbered by the row it lands in, as reading
// does.
CardList listOf(const Cards& cards) {
    CardList list;
    for (const auto& [question, answer] : cards)
        list.appendRow(std::to_string(list.rowCount()), question, answer);
    return list;
}

// The UTF-8 byte-order mark. detectEncoding takes any text starting with it as UTF-8, even when
// the bytes after it are not well-formed UTF-8.
const std::string kBom = "\xEF\xBB\xBF";

// ---------------------------------------------------------------------------------------------
// Reading

struct ReadCase {
    const char* name;
    // Raw file bytes, in whatever encoding the case is about.
    std::string bytes;
    // Expected (question, answer) pairs in UTF-8, in order. Empty when reading must stop before
    // the first card.
    Cards cards;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

// Every case is read both from memory and from a file, which take different paths (one
// buffer against blocks read from disk).
class DictionaryReading : public ::testing::TestWithParam<ReadCase> {
protected:
    // A fresh folder for each test, so the file cases never see one another's cards.txt.
    TempDir m_dir;
};

// Checks both the count in the load report and the cards themselves. The count must match the
// cards actually appended.
TEST_P(DictionaryReading, FromMemory) {
    CardList list;
    EXPECT_EQ(appendDictionary(GetParam().bytes, list).cards, GetParam().cards.size());
    EXPECT_EQ(cardsOf(list), GetParam().cards);
}

// The same bytes written to disk, so the block-by-block file reader must reach the same cards as
// the single-buffer path.
TEST_P(DictionaryReading, FromFile) {
    const auto file = m_dir / "cards.txt";
    writeFile(file, GetParam().bytes);
    CardList list;
    EXPECT_EQ(loadDictionary(file, list).cards, GetParam().cards.size());
    EXPECT_EQ(cardsOf(list), GetParam().cards);
}

// Without a mark, a text is read as UTF-8 only if all of it is well-formed; otherwise every byte
// is mapped through the code page. In InvalidUtf8FallsBackToCp1251, the first line alone would
// pass as UTF-8, but the lone FF in the second line sends the whole text to Windows-1251. Ctrl-Z
// is dropped only as the very last byte of the file; anywhere else it is text.
INSTANTIATE_TEST_SUITE_P(
    LineRules, DictionaryReading,
    ::testing::Values(
        ReadCase{"EmptyFile", "", {}}, ReadCase{"FirstLineEmpty", "\r\nq\r\na\r\n", {}},
        ReadCase{"EmptyQuestionEndsTheList", "q1\r\na1\r\n\r\nq2\r\na2\r\n", {{"q1", "a1"}}},
        ReadCase{"EmptyAnswerKeepsReading", "q1\r\n\r\nq2\r\na2\r\n", {{"q1", ""}, {"q2", "a2"}}},
        ReadCase{"OddLineCountGivesEmptyAnswer", "q1\r\na1\r\nq2\r\n", {{"q1", "a1"}, {"q2", ""}}},
        ReadCase{"LastQuestionWithoutLineEnd", "q1\na1\nq2", {{"q1", "a1"}, {"q2", ""}}},
        ReadCase{"NoFinalLineEnd", "q1\r\na1", {{"q1", "a1"}}},
        ReadCase{"LineFeedOnly", "q1\na1\nq2\na2\n", {{"q1", "a1"}, {"q2", "a2"}}},
        ReadCase{"LoneCarriageReturnVanishes", "q\r1\r\na\r\r\nb\rc\r", {{"q1", "a"}, {"bc", ""}}},
        ReadCase{"OnlyCarriageReturnsIsAnEmptyQuestion", "q\r\na\r\n\r\r\nx\r\ny", {{"q", "a"}}},
        ReadCase{"CtrlZAsLastByteIsNoText", "q\r\na\x1A", {{"q", "a"}}},
        ReadCase{"CtrlZAfterLastLineEnd", "q\r\na\r\n\x1A", {{"q", "a"}}},
        ReadCase{"CtrlZBeforeLastByteIsText", "q\r\na\x1A\r", {{"q", "a\x1A"}}},
        ReadCase{"CtrlZInTheMiddleIsText", "q\x1A\r\na\r\n", {{"q\x1A", "a"}}},
        ReadCase{"TwoCtrlZKeepTheFirst", "q\r\na\r\n\x1A\x1A", {{"q", "a"}, {"\x1A", ""}}},
        ReadCase{"BlankQuestionIsACard", "  \r\na\r\n \r\n\r\n", {{"  ", "a"}, {" ", ""}}},
        ReadCase{"ByteOrderMark", kBom + "q\r\n\xD0\xB6\r\n", {{"q", "\xD0\xB6"}}},
        ReadCase{"ByteOrderMarkWithAsciiOnly", kBom + "q\r\na", {{"q", "a"}}},
        ReadCase{"ByteOrderMarkThenEmptyLine", kBom + "\r\nq\r\na", {}},
        ReadCase{"Utf8WithoutMark", "мир\r\nworld\r\nёж\r\n€\r\n", {{"мир", "world"}, {"ёж", "€"}}},
        ReadCase{"Cp1251Cyrillic",
                 "\xEC\xE8\xF0\r\nworld\r\n\xA8\xE6\r\n\xB9 1\r\n",
                 {{"мир", "world"}, {"Ёж", "№ 1"}}},
        ReadCase{"InvalidUtf8FallsBackToCp1251", "\xD0\xB6\r\n\xFF\r\n", {{"Р¶", "я"}}},
        ReadCase{"TruncatedUtf8AtEndIsCp1251", "\xD0\xB6\r\n\xD0", {{"Р¶", "Р"}}},
        ReadCase{"AsciiOnlyIsCp1251", "hello\r\nworld", {{"hello", "world"}}},
        ReadCase{"UndefinedByte98", "\x98\r\na", {{"\xC2\x98", "a"}}},
        ReadCase{"ControlBytesAreText",
                 "a\x01\tb\r\n\x1F\x00"s
                 "c\x7F\r\n",
                 {{"a\x01\tb", "\x1F\x00"s
                               "c\x7F"}}}),
    [](const auto& info) { return info.param.name; });

// UTF-16 text of the given code units, in the given byte order, after its byte-order mark.
std::string utf16(std::u16string_view units, bool bigEndian) {
    // The byte-order mark comes first. It is what tells the reader the byte order.
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : units) {
        // A unit outside the BMP is already two surrogate units in the u16string, so it is written
        // as two separate units here.
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        // Big-endian puts the high byte first, little-endian the low byte.
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// UTF-16 text keeps the same line rules as the byte encodings. A trailing odd byte that cannot
// form a unit becomes U+FFFD, and so does each surrogate without its partner. Ctrl-Z is dropped
// only as the last unit.
INSTANTIATE_TEST_SUITE_P(
    Utf16, DictionaryReading,
    ::testing::Values(
        ReadCase{"LittleEndian",
                 utf16(u"мир\r\nworld\r\nq2\n\U0001F600", false),
                 {{"мир", "world"}, {"q2", "\U0001F600"}}},
        ReadCase{"BigEndian",
                 utf16(u"мир\r\nworld\r\nq2\n\U0001F600", true),
                 {{"мир", "world"}, {"q2", "\U0001F600"}}},
        ReadCase{"MarkOnly", utf16(u"", false), {}},
        ReadCase{"OddLastByte", utf16(u"q\r\na", false) + "x", {{"q", "a\uFFFD"}}},
        ReadCase{"UnpairedSurrogates",
                 utf16(u"q\xD800r\n\xDC00\nlast\xD83D", false),
                 {{"q\uFFFDr", "\uFFFD"}, {"last\uFFFD", ""}}},
        ReadCase{"CtrlZAsLastUnitIsNoText", utf16(u"q\r\na\x1A", true), {{"q", "a"}}},
        ReadCase{"EmptyLineEndsTheList", utf16(u"q1\r\na1\r\n\r\nq2", false), {{"q1", "a1"}}},
        // Windows-1251 text that starts with the bytes of a mark cannot be told from UTF-16.
        ReadCase{"Cp1251LettersLikeAMark", "\xFF\xFEq\x00\n\x00"s, {{"q", ""}}}),
    [](const auto& info) { return info.param.name; });

// An empty or ASCII-only text defaults to Cp1251. A UTF-16 mark counts only as its two bytes in
// order at the very start. The last case has the right bytes in the wrong place and stays Cp1251.
TEST(DictionaryEncoding, DetectionFollowsTheMarkAndTheBytes) {
    EXPECT_EQ(detectEncoding(""), TextEncoding::Cp1251);
    EXPECT_EQ(detectEncoding("ascii\r\n"), TextEncoding::Cp1251);
    EXPECT_EQ(detectEncoding(kBom), TextEncoding::Utf8);
    EXPECT_EQ(detectEncoding(kBom + "\xFF"), TextEncoding::Utf8);
    EXPECT_EQ(detectEncoding("\xD0\xB6"), TextEncoding::Utf8);
    EXPECT_EQ(detectEncoding("\xD0\xB6\xFF"), TextEncoding::Cp1251);
    EXPECT_EQ(detectEncoding("\xEC\xE8\xF0"), TextEncoding::Cp1251);
    EXPECT_EQ(detectEncoding("\xFF\xFEq\x00"), TextEncoding::Utf16Le);
    EXPECT_EQ(detectEncoding("\xFE\xFF\x00q"), TextEncoding::Utf16Be);
    EXPECT_EQ(detectEncoding("\xFEq\xFF"), TextEncoding::Cp1251);
}

// Row 0 and five existing rows come before the appends. Each appended card's Number is its row
// index as text, and its Counter is empty. The Counter of an earlier row ("3") is left as it was.
TEST(DictionaryNumbering, CardsAreNumberedByTheirRowAndCounterIsEmpty) {
    CardList list;
    list.setCell(Column::Number, 0, "#");
    for (int i = 1; i <= 5; ++i)
        list.appendRow(std::to_string(i), "old", "old", "3");
    // Two cards land in rows 6 and 7. The next call puts its one card in row 8, continuing rather
    // than restarting.
    ASSERT_EQ(appendDictionary("q1\r\na1\r\nq2\r\na2\r\n", list).cards, 2u);
    ASSERT_EQ(appendDictionary("q3\r\na3\r\n", list).cards, 1u);
    ASSERT_EQ(list.rowCount(), 9);
    for (int row = 6; row <= 8; ++row) {
        EXPECT_EQ(list.cell(Column::Number, row), std::to_string(row));
        EXPECT_EQ(list.cell(Column::Counter, row), "");
    }
    EXPECT_EQ(list.cell(Column::Question, 8), "q3");
    EXPECT_EQ(list.cell(Column::Counter, 5), "3");
}

// Numbers come from the row count at the time of loading. A second load of the same file therefore
// gives 3 and 4, not 1 and 2 again.
TEST(DictionaryNumbering, LoadingTheSameFileTwiceContinuesTheNumbers) {
    TempDir dir;
    const auto file = dir / "cards.txt";
    writeFile(file, "q1\r\na1\r\nq2\r\na2\r\n");
    CardList list;
    ASSERT_EQ(loadDictionary(file, list).cards, 2u);
    ASSERT_EQ(loadDictionary(file, list).cards, 2u);
    std::vector<std::string> numbers;
    for (int row = 1; row < list.rowCount(); ++row)
        numbers.emplace_back(list.cell(Column::Number, row));
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(cardsOf(list), (Cards{{"q1", "a1"}, {"q2", "a2"}, {"q1", "a1"}, {"q2", "a2"}}));
}

struct LoadErrorCase {
    const char* name;
    // Builds whatever the case needs inside the test's temp folder and returns the path to load.
    std::filesystem::path (*prepare)(const std::filesystem::path& folder);
    // The errno the FileError must carry, next to its fixed message text.
    int errnoValue;
    const char* text;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const LoadErrorCase& c, std::ostream* os) {
    *os << c.name;
}

class DictionaryLoadError : public ::testing::TestWithParam<LoadErrorCase> {
protected:
    TempDir m_dir;
};

// A failed load must throw before touching the list. The one existing row stays the only card.
TEST_P(DictionaryLoadError, ThrowsAndKeepsTheList) {
    CardList list;
    list.appendRow("1", "kept", "kept");
    // The path is made under m_dir, so it lives only as long as this test.
    const std::filesystem::path file = GetParam().prepare(m_dir.path());
    try {
        loadDictionary(file, list);
        FAIL() << "no error";
    } catch (const FileError& error) {
        // The error carries the errno code, its message, the Read operation and the exact path
        // given to loadDictionary.
        EXPECT_EQ(error.code(), GetParam().errnoValue);
        EXPECT_STREQ(error.what(), GetParam().text);
        EXPECT_EQ(error.operation(), FileOperation::Read);
        EXPECT_EQ(error.path(), file);
    }
    EXPECT_EQ(cardsOf(list), (Cards{{"kept", "kept"}}));
}

INSTANTIATE_TEST_SUITE_P(Files, DictionaryLoadError,
                         ::testing::Values(LoadErrorCase{"Missing",
                                                         [](const std::filesystem::path& folder) {
                                                             // Nothing is created at this path, so the load sees
                                                             // ENOENT.
                                                             return folder / "missing.txt";
                                                         },
                                                         ENOENT, "File not found"},
                                           LoadErrorCase{"Folder",
                                                         [](const std::filesystem::path& folder) {
                                                             // A folder where a file is expected gives EISDIR,
                                                             // reported as access denied rather than not found.
                                                             std::filesystem::create_directory(
                                                                 folder / "cards.txt");
                                                             return folder / "cards.txt";
                                                         },
                                                         EISDIR, "File access denied"},
                                           // Refused before opening: a FIFO without a
                                           // writer would otherwise block the reader.
                                           LoadErrorCase{"Fifo",
                                                         [](const std::filesystem::path& folder) {
                                                             const auto fifo = folder / "fifo";
                                                             // If the FIFO cannot be made, throwing makes the
                                                             // test error out instead of loading a path that does
                                                             // not exist.
                                                             if (::mkfifo(fifo.c_str(), 0644) != 0)
                                                                 throw std::runtime_error("mkfifo");
                                                             return fifo;
                                                         },
                                                         EACCES, "File access denied"},
                                           LoadErrorCase{"CharacterDevice",
                                                         [](const std::filesystem::path& folder) {
                                                             // The link resolves to a character device. Loading
                                                             // must refuse it with EACCES even though the path
                                                             // itself names a link.
                                                             std::filesystem::create_symlink(
                                                                 "/dev/null", folder / "device");
                                                             return folder / "device";
                                                         },
                                                         EACCES, "File access denied"},
                                           LoadErrorCase{"PathThroughAFile",
                                                         [](const std::filesystem::path& folder) {
                                                             writeFile(folder / "plain", "x");
                                                             // A regular file used as a folder in the path gives
                                                             // ENOTDIR, which maps to "Path not found".
                                                             return folder / "plain" / "cards.txt";
                                                         },
                                                         ENOTDIR, "Path not found"}),
                         [](const auto& info) { return info.param.name; });

// Lines and UTF-8 sequences that cross the boundaries of the blocks a file is read in.
class DictionaryLargeFile : public ::testing::Test {
protected:
    // Reads bytes through a file and from memory; both must give the same cards.
    CardList loadBoth(const std::string& bytes) {
        // Every large case is checked through a real file, so the block path is always exercised.
        const auto file = m_dir / "big.txt";
        writeFile(file, bytes);
        CardList fromFile;
        loadDictionary(file, fromFile);
        CardList fromMemory;
        appendDictionary(bytes, fromMemory);
        // Compared as one boolean: the lists can hold megabytes of text.
        EXPECT_TRUE(cardsOf(fromFile) == cardsOf(fromMemory));
        // Returns the file-read list. The memory list has already been shown to hold the same
        // cards.
        return fromFile;
    }

    TempDir m_dir;
};

TEST_F(DictionaryLargeFile, MultiMegabyteLinesInBothEncodings) {
    // Five million copies of one code-page byte. The test expects each to become the two-byte
    // UTF-8 character in longUtf8, so a cell grows from 5 MB to 10 MB.
    const std::string longCp1251(5'000'000, '\xDF');
    std::string longUtf8;
    for (int i = 0; i < 5'000'000; ++i)
        longUtf8 += "Я";
    // Three lines plus "end" make two cards: a short question with a long answer, then a long
    // question with "end" as its answer. Row count 3 is row 0 plus those two cards.
    const CardList cp = loadBoth("short\r\n" + longCp1251 + "\r\n" + longCp1251 + "\r\nend");
    ASSERT_EQ(cp.rowCount(), 3);
    // Compared as booleans: a failure message of megabytes helps nobody.
    EXPECT_TRUE(cp.cell(Column::Answer, 1) == longUtf8);
    EXPECT_TRUE(cp.cell(Column::Question, 2) == longUtf8);
    EXPECT_EQ(cp.cell(Column::Answer, 2), "end");

    // With the mark, a bare line feed still splits the lines. The missing final line end still
    // closes the answer, giving one card.
    const CardList utf = loadBoth(kBom + longUtf8 + "\n" + longUtf8);
    ASSERT_EQ(utf.rowCount(), 2);
    EXPECT_TRUE(utf.cell(Column::Question, 1) == longUtf8);
    EXPECT_TRUE(utf.cell(Column::Answer, 1) == longUtf8);
}

struct SequenceCase {
    // How many 'x' bytes come before the run, which shifts where each multi-byte character meets a
    // block edge.
    int prefix;
    const char* character;
    // How many times the character repeats; the file must reach well past the first 1 MiB.
    int count;
};

void PrintTo(const SequenceCase& c, std::ostream* os) {
    *os << c.prefix << " + " << c.count << " x " << c.character;
}

class DictionarySequenceAcrossBlocks : public DictionaryLargeFile,
                                       public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(DictionarySequenceAcrossBlocks, StillDetectsUtf8) {
    std::string text(static_cast<std::size_t>(GetParam().prefix), 'x');
    for (int i = 0; i < GetParam().count; ++i)
        text += GetParam().character;
    // Question and answer are the same text. A character split at a block edge must not make
    // either line look like broken UTF-8.
    const CardList list = loadBoth(text + "\r\n" + text + "\r\n");
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_TRUE(list.cell(Column::Question, 1) == text) << "read as Windows-1251";
    EXPECT_TRUE(list.cell(Column::Answer, 1) == text);
}

// Three-byte characters after a prefix of 0..2 bytes: with every prefix some character
// straddles each power-of-two offset in one of the three ways. After one byte, four-byte
// characters leave three of their bytes before the first block edge.
INSTANTIATE_TEST_SUITE_P(Prefixes, DictionarySequenceAcrossBlocks,
                         ::testing::Values(SequenceCase{0, "日", 1'000'000},
                                           SequenceCase{1, "日", 1'000'000},
                                           SequenceCase{2, "日", 1'000'000},
                                           SequenceCase{1, "\U0001F600", 300'000}));

TEST_F(DictionaryLargeFile, Utf16SurrogatePairAcrossTheBlockEdge) {
    // After the mark, 524 286 units end two bytes before the first 1 MiB edge: the pair's
    // high half ends the block and its low half starts the next one.
    std::u16string units(524'286, u'a');
    units += u"\U0001F600\r\nanswer";
    // The pair's high half ends the first block. Both paths must join the two halves into one
    // four-byte UTF-8 character, not two U+FFFD.
    const CardList list = loadBoth(utf16(units, false));
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_TRUE(list.cell(Column::Question, 1) == std::string(524'286, 'a') + "\U0001F600");
    EXPECT_EQ(list.cell(Column::Answer, 1), "answer");
}

// 100,000 Windows-1251 cards span many blocks, and the answer lengths cycling through 0..36 move
// each line end to a different offset.
TEST_F(DictionaryLargeFile, ManyCardsAcrossBlocks) {
    std::string bytes;
    Cards expected;
    for (int i = 0; i < 100'000; ++i) {
        const std::string question = "question " + std::to_string(i) + " \xEC\xE8\xF0";
        const std::string answer = std::string(static_cast<std::size_t>(i % 37), '\xE0') + "!";
        bytes += question + "\r\n" + answer + "\r\n";
        // The expected texts are converted one at a time, so any misread at a block edge shows up
        // as a mismatch in that card.
        expected.emplace_back(cp1251ToUtf8(question), cp1251ToUtf8(answer));
    }
    const CardList list = loadBoth(bytes);
    EXPECT_EQ(cardsOf(list), expected);
    // The last card sits in row 100000, and its Number is that row.
    EXPECT_EQ(list.cell(Column::Number, 100'000), "100000");
}

// ---------------------------------------------------------------------------------------------
// Writing

struct WriteCase {
    const char* name;
    // The list to write, in UTF-8.
    Cards cards;
    // The exact bytes the writer must produce, CR LF line ends included.
    std::string bytes;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

class DictionaryWriting : public ::testing::TestWithParam<WriteCase> {};

TEST_P(DictionaryWriting, GivesExactBytes) {
    // listOf numbers the rows as reading would, so only the question and answer texts decide the
    // bytes.
    EXPECT_EQ(dictionaryBytes(listOf(GetParam().cards)), GetParam().bytes);
}

TEST_P(DictionaryWriting, SavedFileHoldsTheSameBytes) {
    TempDir dir;
    const auto file = dir / "cards.txt";
    saveDictionary(file, listOf(GetParam().cards));
    // The file on disk must match byte for byte what dictionaryBytes gives.
    EXPECT_EQ(readFile(file), GetParam().bytes);
}

// The file is Windows-1251 only when every character fits the code page and the start would not be
// read back as a mark or as UTF-8; otherwise the whole file is UTF-8 with a mark. An empty
// question is written as one space, so reading back does not stop there. Each CR or LF inside a
// text becomes one space, so CR LF becomes two, as in "a  b".
INSTANTIATE_TEST_SUITE_P(
    Cards, DictionaryWriting,
    ::testing::Values(
        WriteCase{"EmptyListGivesNoBytes", {}, ""},
        WriteCase{"Ascii", {{"q1", "a1"}, {"q2", "a2"}}, "q1\r\na1\r\nq2\r\na2\r\n"},
        WriteCase{"Cp1251Bytes",
                  {{"мир", "Ёж №"}, {"Ђђ€", "\u0098"}},
                  "\xEC\xE8\xF0\r\n\xA8\xE6 \xB9\r\n\x80\x90\x88\r\n\x98\r\n"},
        WriteCase{"Utf8WithMarkWhenACharacterDoesNotFit",
                  {{"мир", "a"}, {"日本", "b"}},
                  kBom + "мир\r\na\r\n日本\r\nb\r\n"},
        WriteCase{
            "EmptyQuestionWrittenAsBlank", {{"", "a1"}, {"q2", "a2"}}, " \r\na1\r\nq2\r\na2\r\n"},
        WriteCase{"EmptyAnswerIsAnEmptyLine", {{"q", ""}}, "q\r\n\r\n"},
        WriteCase{
            "LineBreaksInsideTextsBecomeBlanks", {{"a\r\nb", "c\nd\re"}}, "a  b\r\nc d e\r\n"},
        WriteCase{"LineBreaksInsideUtf8Texts", {{"日\n本", "x"}}, kBom + "日 本\r\nx\r\n"},
        // These texts fit the code page, but their Windows-1251 bytes would read back as UTF-8
        // (a byte-order mark, or well-formed multi-byte sequences).
        WriteCase{"Cp1251BytesThatLookLikeAMark", {{"п»їtext", "a"}}, kBom + "п»їtext\r\na\r\n"},
        WriteCase{"Cp1251BytesThatAreValidUtf8", {{"РџСЂ", "x"}}, kBom + "РџСЂ\r\nx\r\n"},
        WriteCase{"Cp1251BytesThatLookLikeAUtf16Mark", {{"яю", "я"}}, kBom + "яю\r\nя\r\n"},
        WriteCase{"MarkBytesAfterTheStartStayCp1251",
                  {{"q", "a"}, {"яю", "b"}},
                  "q\r\na\r\n\xFF\xFE\r\nb\r\n"},
        // The letter after я has no byte in the code page.
        WriteCase{"JustPastTheCyrillicLettersIsUtf8", {{"\u0450", "я"}}, kBom + "\u0450\r\nя\r\n"}),
    [](const auto& info) { return info.param.name; });

// A fresh folder for each list, so no saved file carries over between cases.
class DictionaryRoundTrip : public ::testing::TestWithParam<Cards> {
protected:
    TempDir m_dir;
};

TEST_P(DictionaryRoundTrip, SaveThenLoadGivesTheSameCards) {
    const auto file = m_dir / "cards.txt";
    // Written through a file, so the read back also takes the block path and the detection of
    // whatever encoding the writer chose.
    saveDictionary(file, listOf(GetParam()));
    CardList loaded;
    EXPECT_EQ(loadDictionary(file, loaded).cards, GetParam().size());
    EXPECT_EQ(cardsOf(loaded), GetParam());
}

// The lists cover pure ASCII, texts that fit the code page, texts that force UTF-8, and code-page
// texts whose bytes resemble UTF-8 or a mark at the start.
INSTANTIATE_TEST_SUITE_P(
    Lists, DictionaryRoundTrip,
    ::testing::Values(Cards{{"question", "answer"}, {"q", ""}, {"last", "one"}},
                      Cards{{"мир", "world"}, {"Ёж", "№ 5, «ёлка» — €"}, {"\u0098", "\u00A0"}},
                      Cards{{"日本", "Japan"}, {"мир", "peace"}, {"emoji", "\U0001F600"}},
                      Cards{{"РџСЂ", "mojibake"}, {"п»ї", "mark"}},
                      Cards{{"\x01\x02\x1A", "\t\x1F"}, {"q", "\x1A"}},
                      // Windows-1251 bytes that start like a mark, and an answer that is not
                      // UTF-8 in that code page, so that only the mark check keeps them apart.
                      Cards{{"п»їtext", "я"}}, Cards{{"яюtext", "я"}}, Cards{{"юяtext", "я"}},
                      Cards{{"\u0450", "я"}, {"q", "a"}}));

// The round trip is not exact for an empty question: it comes back as " ". Without that blank, the
// empty line would end the list and drop q3.
TEST(DictionaryRoundTrip, EmptyQuestionKeepsTheCardsAfterIt) {
    const CardList written = listOf({{"q1", "a1"}, {"", "a2"}, {"q3", "a3"}});
    CardList read;
    EXPECT_EQ(appendDictionary(dictionaryBytes(written), read).cards, 3u);
    EXPECT_EQ(cardsOf(read), (Cards{{"q1", "a1"}, {" ", "a2"}, {"q3", "a3"}}));
}

// Cards that lie in a file's bytes as they would be written (as every reader stores them) are
// written by copying those bytes; a card among them whose question is empty must still get its
// blank, or reading back would stop there.
TEST(DictionaryRoundTrip, EmptyQuestionAmongCopiedCardsKeepsTheCardsAfterIt) {
    CardList list;
    appendCardFile("q1,a1\r\n,a2\r\nq3,a3\r\n", CardFormat::CommaSeparated, list);
    const std::string bytes = dictionaryBytes(list);
    // The CSV row ",a2" gives the lines " " and "a2". The copied bytes of the other rows are
    // unchanged.
    EXPECT_EQ(bytes, "q1\r\na1\r\n \r\na2\r\nq3\r\na3\r\n");
    CardList read;
    appendDictionary(bytes, read);
    EXPECT_EQ(cardsOf(read), (Cards{{"q1", "a1"}, {" ", "a2"}, {"q3", "a3"}}));
}

// Every byte except 0, CR and LF stands on a line of its own, and Ctrl-Z is not the last byte, so
// it is text. That is 253 lines; the added line makes 254, which is 127 full cards. With an odd
// count, the last card would get an empty answer and writing would add an extra empty line.
TEST(DictionaryRoundTrip, EveryCp1251ByteSurvivesLoadAndSave) {
    std::string bytes;
    for (int byte = 1; byte < 256; ++byte) {
        if (byte == '\r' || byte == '\n')
            continue;
        bytes += static_cast<char>(byte);
        bytes += "\r\n";
    }
    bytes += "even line count\r\n";
    CardList list;
    appendDictionary(bytes, list);
    // Saving must reproduce the input exactly, so the writer keeps this file in Windows-1251 and
    // maps each byte back to itself.
    EXPECT_EQ(dictionaryBytes(list), bytes);
}

// A folder in place of the file makes the save throw FileError, and the folder must still be there
// afterwards.
TEST(DictionarySave, FailureLeavesTheOldFile) {
    TempDir dir;
    const auto folder = dir / "cards.txt";
    std::filesystem::create_directory(folder);
    try {
        saveDictionary(folder, listOf({{"q", "a"}}));
        FAIL() << "saving over a folder succeeded";
    } catch (const FileError& error) {
        EXPECT_STREQ(error.what(), "File access denied");
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST(DictionarySave, LargeListStreamsIntoTheFile) {
    // More than one write chunk, so that the chunks must join up in order.
    Cards cards;
    // 60,000 cards with Cyrillic questions and answers of 0..49 bytes give several megabytes of
    // output.
    for (int i = 0; i < 60'000; ++i)
        cards.emplace_back("вопрос " + std::to_string(i),
                           std::string(static_cast<std::size_t>(i % 50), 'a'));
    const CardList list = listOf(cards);
    TempDir dir;
    saveDictionary(dir / "cards.txt", list);
    // The file is compared with the in-memory writer's bytes, so any chunk written out of order or
    // lost shows up.
    EXPECT_EQ(readFile(dir / "cards.txt"), dictionaryBytes(list));
}

} // namespace
} // namespace lexorin::core
