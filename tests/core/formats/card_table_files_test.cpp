// Tab tables as the program writes them, byte for byte, whether the texts are held as a
// Windows-1251 file holds them or as UTF-8, and the tables KWordQuiz wrote: its own export and one
// of ours that it opened and saved again. Each reads as exactly its cards.
#include "card_rows.h"
#include "core/formats/card_file.h"
#include "core/formats/dictionary.h"
#include "core/text/cp1251.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace lexorin::core {
namespace {

using testing::Cards;
using testing::cardsOf;

// A card and whether its texts are held as a Windows-1251 file's are (as cards loaded from a
// dictionary are), which the writer copies by a path of its own.
struct WrittenCard {
    std::string question, answer;
    bool fromCp1251File = false;
};

struct TableBytesCase {
    const char* name;
    std::vector<WrittenCard> cards;
    std::string bytes;
    // What reading the bytes gives, where it is not the cards themselves.
    Cards readBack;
};

void PrintTo(const TableBytesCase& c, std::ostream* os) {
    *os << c.name;
}

CardList listOf(const std::vector<WrittenCard>& cards) {
    CardList list;
    for (const WrittenCard& card : cards) {
        if (!card.fromCp1251File) {
            list.appendRow(std::to_string(list.rowCount()), card.question, card.answer);
            continue;
        }
        std::string file;
        EXPECT_TRUE(appendUtf8AsCp1251(card.question + "\r\n" + card.answer + "\r\n", file));
        appendDictionary(file, list);
        EXPECT_EQ(list.storedText(Column::Question, list.rowCount() - 1).encoding,
                  TextEncoding::Cp1251);
    }
    return list;
}

class TableBytes : public ::testing::TestWithParam<TableBytesCase> {};

TEST_P(TableBytes, WritesTheseBytesAndReadsThemBack) {
    const TableBytesCase& c = GetParam();
    const CardList list = listOf(c.cards);
    ASSERT_EQ(list.rowCount(), static_cast<int>(c.cards.size()) + 1);
    EXPECT_EQ(cardFileBytes(CardFormat::TabSeparated, list), c.bytes);
    Cards expected = c.readBack;
    if (expected.empty()) {
        for (const WrittenCard& card : c.cards)
            expected.emplace_back(card.question, card.answer);
    }
    CardList back;
    appendCardFile(c.bytes, CardFormat::TabSeparated, back);
    EXPECT_EQ(cardsOf(back), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TableBytes,
    ::testing::Values(
        TableBytesCase{"no_cards", {}, "", {}},
        TableBytesCase{"plain", {{"q", "a"}, {"дом", "house"}}, "q\ta\r\nдом\thouse\r\n", {}},
        TableBytesCase{"quotes_as_they_are",
                       {{"say \"hi\"", "\"hi\""}, {"\"\"", "a\"b\""}},
                       "say \"hi\"\t\"hi\"\r\n\"\"\ta\"b\"\r\n",
                       {}},
        TableBytesCase{"quote_in_a_windows_1251_text",
                       {{"дом \"x\"", "\"кот\" и пёс", true}, {"\"ёж\"", "q", true}},
                       "дом \"x\"\t\"кот\" и пёс\r\n\"ёж\"\tq\r\n",
                       {}},
        // A text starting with a quote that would read as quoting is the one text quoted.
        TableBytesCase{"quotes_that_would_read_as_quoting",
                       {{"\"a\"\"b\"", "\"hi"}, {"\"", "\"ж\"\"", true}},
                       "\"\"\"a\"\"\"\"b\"\"\"\t\"\"\"hi\"\r\n\"\"\"\"\t\"\"\"ж\"\"\"\"\"\r\n",
                       {}},
        TableBytesCase{"separators_and_markup_first",
                       {{"#separator:Comma", "<?xml"}, {" <kvtml", "a,b;c"}},
                       "#separator:Comma\t<?xml\r\n <kvtml\ta,b;c\r\n",
                       {}},
        TableBytesCase{"empty_texts",
                       {{"", "a"}, {"q", ""}, {"", ""}, {"q", "", true}},
                       "\ta\r\nq\t\r\n \t\r\nq\t\r\n",
                       {{"", "a"}, {"q", ""}, {" ", ""}, {"q", ""}}},
        TableBytesCase{"line_breaks_and_tabs_as_blanks",
                       {{"a\tb\r\nc", "d\re\nf"}},
                       "a b c\td e f\r\n",
                       {{"a b c", "d e f"}}},
        TableBytesCase{"mark_before_a_first_question_that_starts_with_one",
                       {{"\xEF\xBB\xBFq", "a"}},
                       "\xEF\xBB\xBF\xEF\xBB\xBFq\ta\r\n",
                       {}},
        TableBytesCase{"cards_that_would_read_as_kwordquiz_header",
                       {{"Title:", "x"}, {"Author:", ""}, {"q", "a"}},
                       "\r\nTitle:\tx\r\nAuthor:\t\r\nq\ta\r\n",
                       {}},
        TableBytesCase{"russian_header_words_too",
                       {{"Заголовок:", "x", true}, {"Автор:", "y", true}},
                       "\r\nЗаголовок:\tx\r\nАвтор:\ty\r\n",
                       {}},
        TableBytesCase{"header_words_elsewhere_as_they_are",
                       {{"q", "a"}, {"Title:", "x"}, {"Author:", "y"}},
                       "q\ta\r\nTitle:\tx\r\nAuthor:\ty\r\n",
                       {}},
        // A Windows-1251 text is copied by a path of its own up to a tab, which it leaves to the
        // common one.
        TableBytesCase{"tab_in_a_windows_1251_text",
                       {{"дом\tкот", "\tёж\t", true}, {"q\t", "a", true}},
                       "дом кот\t ёж \r\nq \ta\r\n",
                       {{"дом кот", " ёж "}, {"q ", "a"}}},
        TableBytesCase{"quotes_and_a_tab_in_a_windows_1251_text",
                       {{"\"ж\"\t\"", "\"\t\"\"", true}, {"\"\"", "\"ё", true}},
                       "\"ж\" \"\t\"\"\" \"\"\"\"\"\r\n\"\"\t\"\"\"ё\"\r\n",
                       {{"\"ж\" \"", "\" \"\""}, {"\"\"", "\"ё"}}},
        TableBytesCase{"cyrillic_in_utf8_and_in_windows_1251_alike",
                       {{"ёж", "кот", true}, {"ёж", "кот"}, {"Ё\"", "", true}, {"Ё\"", ""}},
                       "ёж\tкот\r\nёж\tкот\r\nЁ\"\t\r\nЁ\"\t\r\n",
                       {}}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// Random cards held as a Windows-1251 dictionary holds them, which the writer copies by a path of
// its own: written, they are the bytes the same cards held as UTF-8 give, and they read back as
// those cards with each tab a blank.

std::string randomCp1251Text(std::mt19937& random) {
    static const std::vector<std::string> kPieces = {
        "a", "ж", "Ё", " ",      "\t",      "\"",         "\"\"",  ",",
        ";", "№", "—", "Title:", "Author:", "Заголовок:", "Автор:"};
    std::string text;
    const int pieces = static_cast<int>(random() % 5);
    for (int i = 0; i < pieces; ++i)
        text += kPieces[random() % kPieces.size()];
    return text;
}

TEST(TableBytesProperty, WindowsTextsWriteAsUtf8TextsAndReadBack) {
    std::mt19937 random(1251);
    for (int round = 0; round < 500; ++round) {
        Cards cards(1 + random() % 5);
        for (auto& [question, answer] : cards) {
            // An empty question line would end the dictionary.
            question = randomCp1251Text(random);
            if (question.empty())
                question = "ж";
            answer = randomCp1251Text(random);
        }
        std::string utf8File;
        for (const auto& [question, answer] : cards)
            utf8File += question + "\r\n" + answer + "\r\n";
        // A last card that no UTF-8 reading of the file could take: the file is Windows-1251.
        cards.emplace_back("ж", "ж");
        utf8File += "ж\r\nж\r\n";
        std::string file;
        ASSERT_TRUE(appendUtf8AsCp1251(utf8File, file));
        CardList held;
        appendDictionary(file, held);
        ASSERT_EQ(cardsOf(held).size(), cards.size());
        ASSERT_EQ(held.storedText(Column::Question, 1).encoding, TextEncoding::Cp1251);
        CardList asUtf8;
        for (const auto& [question, answer] : cards)
            asUtf8.appendRow(std::to_string(asUtf8.rowCount()), question, answer);

        const std::string bytes = cardFileBytes(CardFormat::TabSeparated, held);
        ASSERT_EQ(bytes, cardFileBytes(CardFormat::TabSeparated, asUtf8));
        Cards expected = cards;
        for (auto& [question, answer] : expected) {
            std::replace(question.begin(), question.end(), '\t', ' ');
            std::replace(answer.begin(), answer.end(), '\t', ' ');
        }
        CardList back;
        appendCardFile(bytes, CardFormat::TabSeparated, back, 1 + random() % 64);
        ASSERT_EQ(cardsOf(back), expected) << bytes;
    }
}

// ---------------------------------------------------------------------------------------------
// Files KWordQuiz 22.12 wrote ("Comma Separated Values" with its default tab): a header of its
// title and author, fields never quoted, and the empty rows of its grid.

std::string fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    EXPECT_TRUE(in) << file;
    return {std::istreambuf_iterator<char>(in), {}};
}

const std::filesystem::path kFixtures = std::filesystem::path(LEXORIN_TEST_DATA) / "kwordquiz";

struct KWordQuizFile {
    const char* name;
    const char* file;
    CardFormat format;
    Cards cards;
};

void PrintTo(const KWordQuizFile& c, std::ostream* os) {
    *os << c.name;
}

// Our table, as the writer gives it for these cards.
const Cards kOurCards = {{"Title:", "x"},       {"Author:", "y"},
                         {"дом", "house"},      {"say \"hi\"", "\"привет\", сказал он"},
                         {"\"hi\"", "a;b,c"},   {"", "только ответ"},
                         {"только вопрос", ""}, {"\"a\"\"b\"", "ёж"},
                         {"\"hi", "\"\""}};

// KWordQuiz shows a quoted field's quotes as text and writes them so: the texts our writer
// quotes come back with those quotes; every other card comes back as it was.
Cards ourCardsThroughKWordQuiz() {
    Cards cards = kOurCards;
    cards[7].first = "\"\"\"a\"\"\"\"b\"\"\"";
    cards[8].first = "\"\"\"hi\"";
    return cards;
}

class KWordQuizFiles : public ::testing::TestWithParam<KWordQuizFile> {};

TEST_P(KWordQuizFiles, ReadAsExactlyTheirCards) {
    const KWordQuizFile& c = GetParam();
    const auto file = kFixtures / c.file;
    EXPECT_EQ(cardFormatOfFile(file), c.format);
    CardList list;
    EXPECT_EQ(loadCardFile(file, c.format, list), c.cards.size());
    EXPECT_EQ(cardsOf(list), c.cards);
    // In small pieces too, which split the header.
    CardList pieces;
    appendCardFile(fileBytes(file), c.format, pieces, 3);
    EXPECT_EQ(cardsOf(pieces), c.cards);
}

INSTANTIATE_TEST_SUITE_P(
    Files, KWordQuizFiles,
    ::testing::Values(
        KWordQuizFile{"its_own_vocabulary",
                      "kwordquiz_export.csv",
                      CardFormat::CommaSeparated,
                      {{"кот", "cat"},
                       {"say \"hi\"", "\"ривет\", сказал он"},
                       {"\"hi\"", "a;b,c"},
                       {"ёж", "Title:"},
                       {"", "только ответ"}}},
        KWordQuizFile{"its_russian_header_and_a_comma_in_the_title",
                      "kwordquiz_export_russian.csv",
                      CardFormat::CommaSeparated,
                      {{"дом", "house"},
                       {"say \"hi\"", "\"привет\", сказал он"},
                       {"\"hi\"", "a;b,c"},
                       {"", "только ответ"},
                       {"только вопрос", ""},
                       {"пробелы", "ёж"}}},
        KWordQuizFile{"ours", "lexorin_table.tsv", CardFormat::TabSeparated, kOurCards},
        KWordQuizFile{"ours_saved_again_by_kwordquiz", "lexorin_table_resaved_by_kwordquiz.csv",
                      CardFormat::CommaSeparated, ourCardsThroughKWordQuiz()}),
    [](const auto& info) { return info.param.name; });

TEST(KWordQuizFiles, OursIsWhatTheWriterWrites) {
    CardList list;
    for (const auto& [question, answer] : kOurCards)
        list.appendRow(std::to_string(list.rowCount()), question, answer);
    EXPECT_EQ(cardFileBytes(CardFormat::TabSeparated, list),
              fileBytes(kFixtures / "lexorin_table.tsv"));
}

} // namespace
} // namespace lexorin::core
