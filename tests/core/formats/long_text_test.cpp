// Texts longer than a text reference's length field (16 MiB - 1) through every reader: each one
// keeps them whole, as the dictionary does, in the question and in the answer, and the cards
// after them keep their pairing. A text that came in empty, cut or shifted fails here.

#include "core/cards/card_list.h"
#include "core/formats/card_file.h"
#include "core/formats/dictionary.h"
#include "core/text/cp1251.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

namespace lexorin::core {
namespace {

using testing::TempDir;
using testing::writeFile;

constexpr std::size_t kMiB = std::size_t{1} << 20;

// A text of `bytes` bytes once stored in `encoding`: Cyrillic letters at both ends (so that a
// text decoded in the wrong encoding shows), ASCII between them in a pattern that does not
// repeat at a power of two (so that a text cut or shifted shows), and a blank in the middle.
std::string longText(std::size_t bytes, TextEncoding encoding) {
    const std::size_t ends = encoding == TextEncoding::Utf8 ? 4 : 2;
    std::string text = "Ж";
    const std::size_t middle = bytes - ends;
    text.reserve(middle + 4);
    for (std::size_t i = 0; i < middle; ++i)
        text += static_cast<char>('a' + i % 23);
    text[2 + middle / 2] = ' ';
    text += "ж";
    return text;
}

// Where two texts first differ, for a message far shorter than the texts.
std::string difference(const std::string& got, const std::string& wanted) {
    std::size_t at = 0;
    while (at < got.size() && at < wanted.size() && got[at] == wanted[at])
        ++at;
    return "got " + std::to_string(got.size()) + " bytes, wanted " + std::to_string(wanted.size()) +
           ", first difference at " + std::to_string(at);
}

void expectCell(const CardList& list, Column column, int row, const std::string& wanted) {
    const std::string got = list.cell(column, row);
    EXPECT_TRUE(got == wanted) << "row " << row << " column " << static_cast<int>(column) << ": "
                               << difference(got, wanted);
}

enum class Source { Csv, Tsv, Kvtml, Anki, Utf8Dictionary, Cp1251Dictionary };

struct LongTextCase {
    const char* name;
    Source source;
    // The length of the long texts as they are stored: Windows-1251 for what the table and XML
    // readers give (their texts fit it), the file's own encoding for a dictionary.
    std::size_t bytes;
};

void PrintTo(const LongTextCase& c, std::ostream* os) {
    *os << c.name;
}

// The file: a card with the long text as question, one with it as answer, then a short card.
std::string fileOf(Source source, const std::string& text) {
    const std::string q = "вопрос";
    const std::string a = "ответ";
    switch (source) {
    case Source::Csv: {
        // Quoted, and with a line break inside, which the reader takes as a blank.
        std::string broken = text;
        broken.replace(broken.find(' '), 1, "\r\n");
        return "\"" + broken + "\"," + a + "\r\n" + q + ",\"" + broken + "\"\r\n" + q + "," + a +
               "\r\n";
    }
    case Source::Tsv:
        return text + "\t" + a + "\n" + q + "\t" + text + "\n" + q + "\t" + a + "\n";
    case Source::Anki:
        return "#separator:tab\n#html:false\n" + text + "\t" + a + "\n" + q + "\t" + text + "\n" +
               q + "\t" + a + "\n";
    case Source::Kvtml: {
        const auto entry = [](const std::string& question, const std::string& answer) {
            return "<entry id=\"0\"><translation id=\"0\"><text>" + question +
                   "</text></translation><translation id=\"1\"><text>" + answer +
                   "</text></translation></entry>\n";
        };
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kvtml version=\"2.0\">\n<entries>\n" +
               entry(text, a) + entry(q, text) + entry(q, a) + "</entries>\n</kvtml>\n";
    }
    case Source::Utf8Dictionary:
        return "\xEF\xBB\xBF" + text + "\r\n" + a + "\r\n" + q + "\r\n" + text + "\r\n" + q +
               "\r\n" + a + "\r\n";
    case Source::Cp1251Dictionary: {
        std::string bytes;
        appendUtf8AsCp1251(text + "\r\n" + a + "\r\n" + q + "\r\n" + text + "\r\n" + q + "\r\n" +
                               a + "\r\n",
                           bytes);
        return bytes;
    }
    }
    return {};
}

CardFormat formatOf(Source source) {
    switch (source) {
    case Source::Csv:
        return CardFormat::CommaSeparated;
    case Source::Tsv:
        return CardFormat::TabSeparated;
    case Source::Kvtml:
        return CardFormat::Kvtml;
    case Source::Anki:
        return CardFormat::AnkiExport;
    default:
        return CardFormat::Dictionary;
    }
}

TextEncoding storedEncoding(Source source) {
    return source == Source::Utf8Dictionary ? TextEncoding::Utf8 : TextEncoding::Cp1251;
}

// Reads the file as the load command would: a dictionary from disk, the others from their bytes.
void load(Source source, const std::string& bytes, CardList& list) {
    if (formatOf(source) != CardFormat::Dictionary) {
        appendCardFile(bytes, formatOf(source), list);
        return;
    }
    TempDir dir;
    writeFile(dir / "long.txt", bytes);
    loadDictionary(dir / "long.txt", list);
}

class LongTexts : public ::testing::TestWithParam<LongTextCase> {};

TEST_P(LongTexts, ReaderKeepsLongQuestionAndAnswerWhole) {
    const LongTextCase& c = GetParam();
    const std::string text = longText(c.bytes, storedEncoding(c.source));
    CardList list;
    list.appendRow("1", "было", "раньше");
    load(c.source, fileOf(c.source, text), list);
    ASSERT_EQ(list.rowCount(), 5);
    expectCell(list, Column::Question, 2, text);
    expectCell(list, Column::Answer, 2, "ответ");
    expectCell(list, Column::Question, 3, "вопрос");
    expectCell(list, Column::Answer, 3, text);
    expectCell(list, Column::Question, 4, "вопрос");
    expectCell(list, Column::Answer, 4, "ответ");
    // The row is about the length as stored: make sure that is the length it meant.
    EXPECT_EQ(list.storedText(Column::Question, 2).bytes.size(), c.bytes);
}

// Saving does not depend on the reader the cards came from: a few of the rows are enough.
class LongTextsSaved : public LongTexts {};

// Saved and read back, the long texts come back whole; the saved list read back saves to the
// same bytes.
TEST_P(LongTextsSaved, SavedAndReloadedListKeepsLongTexts) {
    const LongTextCase& c = GetParam();
    const std::string text = longText(c.bytes, storedEncoding(c.source));
    CardList list;
    load(c.source, fileOf(c.source, text), list);
    TempDir dir;
    saveDictionary(dir / "saved.txt", list);
    CardList reloaded;
    loadDictionary(dir / "saved.txt", reloaded);
    ASSERT_EQ(reloaded.rowCount(), 4);
    expectCell(reloaded, Column::Question, 1, text);
    expectCell(reloaded, Column::Answer, 2, text);
    expectCell(reloaded, Column::Answer, 3, "ответ");
    EXPECT_TRUE(dictionaryBytes(reloaded) == dictionaryBytes(list));
}

constexpr std::size_t k16MiB = 16 * kMiB;

// Each reader at the first length past the reference's field, the others spread over the
// formats so that each length is met more than once without reading dozens of such files.
INSTANTIATE_TEST_SUITE_P(
    Readers, LongTexts,
    ::testing::Values(LongTextCase{"csv_quoted_16MiB_less_1", Source::Csv, k16MiB - 1},
                      LongTextCase{"csv_quoted_16MiB_plus_1", Source::Csv, k16MiB + 1},
                      LongTextCase{"tsv_16MiB", Source::Tsv, k16MiB},
                      LongTextCase{"tsv_16MiB_plus_1", Source::Tsv, k16MiB + 1},
                      LongTextCase{"kvtml_16MiB_plus_1", Source::Kvtml, k16MiB + 1},
                      LongTextCase{"kvtml_20MiB", Source::Kvtml, 20 * kMiB},
                      LongTextCase{"anki_16MiB_less_1", Source::Anki, k16MiB - 1},
                      LongTextCase{"anki_16MiB_plus_1", Source::Anki, k16MiB + 1},
                      LongTextCase{"utf8_dictionary_16MiB_plus_1", Source::Utf8Dictionary,
                                   k16MiB + 1},
                      LongTextCase{"cp1251_dictionary_20MiB", Source::Cp1251Dictionary, 20 * kMiB}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Readers, LongTextsSaved,
                         ::testing::Values(LongTextCase{"csv_quoted_16MiB_plus_1", Source::Csv,
                                                        k16MiB + 1},
                                           LongTextCase{"kvtml_20MiB", Source::Kvtml, 20 * kMiB},
                                           LongTextCase{"utf8_dictionary_16MiB_plus_1",
                                                        Source::Utf8Dictionary, k16MiB + 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Long texts that lie in a file stay readable through what the list does with its cards: taken
// into another list (the first one then emptied, so that only the other holds the file), the
// other text of the card changed, the long text replaced by another long one, rows deleted.
TEST(LongFileTexts, StayReadableThroughListOperations) {
    const std::string text = longText(k16MiB + 1, TextEncoding::Cp1251);
    const std::string other = longText(k16MiB + 7, TextEncoding::Cp1251);
    CardList read;
    load(Source::Tsv, fileOf(Source::Tsv, text), read);
    CardList list;
    list.appendRow("1", "первая", "карточка");
    list.appendCards(read);
    read.setRowCount(1);
    expectCell(list, Column::Question, 2, text);
    expectCell(list, Column::Answer, 3, text);

    list.setCell(Column::Answer, 2, "новый ответ");
    expectCell(list, Column::Question, 2, text);
    list.setCell(Column::Answer, 3, other);
    expectCell(list, Column::Answer, 3, other);
    list.deleteRow(1);
    expectCell(list, Column::Question, 1, text);
    expectCell(list, Column::Answer, 1, "новый ответ");
    expectCell(list, Column::Answer, 2, other);
    expectCell(list, Column::Question, 3, "вопрос");

    // A list taken from this one keeps the texts when this one lets them go.
    CardList copy;
    copy.appendRows(list, 1, list.rowCount());
    list.setRowCount(1);
    expectCell(copy, Column::Question, 1, text);
    expectCell(copy, Column::Answer, 2, other);
    EXPECT_LT(copy.memoryBytes(), 4 * k16MiB);
}

} // namespace
} // namespace lexorin::core
