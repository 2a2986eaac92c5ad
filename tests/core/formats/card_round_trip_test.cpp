// What the program writes as KVTML or as a table it reads back as the same cards: a table of
// awkward cards, random cards against a plain model of what writing keeps, and the word lists
// KDE's education programs ship (when installed).
#include "card_rows.h"
#include "core/formats/card_file.h"
#include "core/formats/card_format.h"
#include "core/formats/card_reader.h"
#include "core/text/cp1251.h"
#include "reference/kvtml_expat_reader.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace lexorin::core {
namespace {

using testing::Cards;
using testing::cardsOf;

// Builds a CardList from question and answer pairs. Each row's key is the list's row count before
// that row is added, so the keys are distinct and rise with each card.
CardList listOf(const Cards& cards) {
    CardList list;
    for (const auto& [question, answer] : cards)
        list.appendRow(std::to_string(list.rowCount()), question, answer);
    return list;
}

// Returns a whole file name rather than an extension. Only Kvtml gets the .kvtml name, and every
// other format gets .tsv. Format detection reads this name together with the file's bytes.
const char* extensionOf(CardFormat format) {
    return format == CardFormat::Kvtml ? "cards.kvtml" : "cards.tsv";
}

// Saves the cards to a file named for the format, checks that the file is taken for that
// format, and reads it back.
Cards throughFile(const Cards& cards, CardFormat format) {
    // The file lives in a fresh directory for each call, so no cards from an earlier case can be
    // read by mistake.
    testing::TempDir dir;
    const auto file = dir / extensionOf(format);
    saveCardFile(file, format, listOf(cards));
    // EXPECT rather than ASSERT, so a wrong detection is reported and the file is still read back
    // with the format it was written in.
    EXPECT_EQ(cardFormatOfFile(file), format);
    CardList back;
    // Reads with the format that was asked for, not the detected one, so a failed detection does
    // not hide a failed round trip.
    loadCardFile(file, format, back);
    return cardsOf(back);
}

// The name is used only for test names and printing; the two texts are the card that is written.
struct AwkwardCard {
    const char* name;
    std::string question, answer;
};

// Lets gtest print a failing parameter by its name instead of dumping the texts' raw bytes.
void PrintTo(const AwkwardCard& c, std::ostream* os) {
    *os << c.name;
}

// Each awkward card is run against each format.
class CardRoundTrip : public ::testing::TestWithParam<std::tuple<AwkwardCard, CardFormat>> {};

// Readers skip a record of two empty texts, so a card of two empty texts is written, as in a
// dictionary, with a question of one blank.
Cards asWrittenBack(Cards cards) {
    // For example, {"", ""} becomes {" ", ""}, while {"", "a"} and {"q", ""} are left alone
    // because they are not empty on both sides.
    for (auto& [question, answer] : cards) {
        if (question.empty() && answer.empty())
            question.assign(1, ' ');
    }
    return cards;
}

// Each card stands first in the file (where a table's first field could pass for another
// format) and again after another card.
TEST_P(CardRoundTrip, ReadsBackTheSameCards) {
    const auto& [card, format] = GetParam();
    // The middle card separates the two copies, so the awkward card is checked both at the file's
    // start and after a line end.
    const Cards cards{{card.question, card.answer}, {"mid", "dle"}, {card.question, card.answer}};
    EXPECT_EQ(throughFile(cards, format), asWrittenBack(cards));
}

// Eighteen cards times two formats gives 36 cases.
INSTANTIATE_TEST_SUITE_P(
    Cases, CardRoundTrip,
    ::testing::Combine(
        ::testing::Values(AwkwardCard{"plain", "q", "a"}, AwkwardCard{"empty_question", "", "a"},
                          AwkwardCard{"empty_answer", "q", ""}, AwkwardCard{"both_empty", "", ""},
                          AwkwardCard{"blanks_around", "  lead", "trail  "},
                          AwkwardCard{"runs_of_blanks", "a   b", " "},
                          AwkwardCard{"quotes", "\"quoted\"", "say \"\"hi"},
                          AwkwardCard{"quote_alone", "\"", "a\"b"},
                          AwkwardCard{"quotes_that_read_as_quoting", "\"a\"\"b\"", "\"hi"},
                          AwkwardCard{"quoted_word", "\"hi\"", "\"\""},
                          AwkwardCard{"separators", "a,b;c|d:e", "x/y"},
                          AwkwardCard{"markup", "<tag> & &amp; ]]>", "&#1078; <![CDATA[x]]>"},
                          AwkwardCard{"anki_header_text", "#separator:Comma", "#html:true"},
                          AwkwardCard{"xml_declaration_text", "<?xml version=\"1.0\"?>", "<kvtml>"},
                          AwkwardCard{"blank_then_xml", " <kvtml", "\xEF\xBB\xBF"},
                          AwkwardCard{"byte_order_mark_first", "\xEF\xBB\xBFq", "a"},
                          AwkwardCard{"cyrillic_and_beyond", "Жук ёлка", "😀 𝄞 \u00a0"},
                          AwkwardCard{"beyond_ascii_controls", "q\xC2\x85", "\x7F"}),
        ::testing::Values(CardFormat::Kvtml, CardFormat::TabSeparated)),
    [](const auto& info) {
        // Builds names such as "plain_kvtml" or "both_empty_tsv". These stay unique because each
        // card name appears with each format only once.
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == CardFormat::Kvtml ? "_kvtml" : "_tsv");
    });

// ---------------------------------------------------------------------------------------------
// Random cards against a model of what a written text reads back as.

// Well-formed UTF-8 with each byte that starts no character replaced by U+FFFD.
std::string modelRepaired(const std::string& text) {
    // Works position by position. It takes the shortest prefix of one to four bytes that
    // isValidUtf8 accepts. For example, "\xC3a" gives U+FFFD followed by "a", because neither
    // "\xC3" nor "\xC3a" is valid.
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 0;
        for (std::size_t n = 1; n <= 4 && i + n <= text.size(); ++n) {
            if (isValidUtf8(text.substr(i, n))) {
                length = n;
                break;
            }
        }
        out += length == 0 ? "\xEF\xBF\xBD" : text.substr(i, length);
        // Steps one byte past an invalid byte, so the bytes after it get their own chance to start
        // a character.
        i += length == 0 ? 1 : length;
    }
    return out;
}

// Models what a text reads back as after being written in the given format, starting from the
// repaired UTF-8.
std::string modelText(const std::string& text, CardFormat format) {
    const std::string repaired = modelRepaired(text);
    std::string out;
    for (std::size_t i = 0; i < repaired.size(); ++i) {
        const auto c = static_cast<unsigned char>(repaired[i]);
        // The CR of a CR LF pair is dropped, and the LF then becomes one blank. So "a\r\nb" reads
        // as "a b", not "a  b".
        if (c == '\r' && i + 1 < repaired.size() && repaired[i + 1] == '\n')
            continue;
        // Line breaks and tabs become blanks in both formats. Only KVTML replaces the other
        // controls below 0x20 with U+FFFD; the table keeps them, along with 0x7F.
        if (c == '\r' || c == '\n' || c == '\t')
            out += ' ';
        else if (format == CardFormat::Kvtml && c < 0x20)
            out += "\xEF\xBF\xBD";
        else if (format == CardFormat::Kvtml && (repaired.compare(i, 3, "\xEF\xBF\xBE") == 0 ||
                                                 repaired.compare(i, 3, "\xEF\xBF\xBF") == 0)) {
            // U+FFFE and U+FFFF become U+FFFD in KVTML only.
            out += "\xEF\xBF\xBD";
            // Skips the character's last two bytes; the loop's ++i covers the first.
            i += 2;
        } else
            out += static_cast<char>(c);
    }
    return out;
}

std::string randomText(std::mt19937& random) {
    // The pieces mix characters from markup and table syntax, line ends, controls, lone invalid
    // bytes, noncharacters and a byte-order mark, so that random joins can meet at awkward places.
    static const std::vector<std::string> kPieces = {"a",
                                                     "Ж",
                                                     " ",
                                                     "  ",
                                                     "\t",
                                                     "\r",
                                                     "\n",
                                                     "\r\n",
                                                     "\"",
                                                     "\"\"",
                                                     ",",
                                                     ";",
                                                     "|",
                                                     "<",
                                                     ">",
                                                     "&",
                                                     "&amp;",
                                                     "]]>",
                                                     "<!--",
                                                     "#",
                                                     "#separator:tab",
                                                     "<?xml",
                                                     "\x01",
                                                     "\x1A",
                                                     "\x7F",
                                                     "\xFF",
                                                     "\xC3",
                                                     "\xEF\xBF\xBE",
                                                     "\xEF\xBF\xBF",
                                                     "\xEF\xBB\xBF",
                                                     "😀",
                                                     "\xC2\xA0"};
    std::string text;
    // Zero to five pieces, so empty texts come up often.
    const int pieces = static_cast<int>(random() % 6);
    for (int i = 0; i < pieces; ++i)
        text += kPieces[random() % kPieces.size()];
    return text;
}

TEST(CardRoundTripProperty, RandomCardsReadBackAsTheModelSays) {
    // A fixed seed makes any failure repeat on the next run.
    std::mt19937 random(4181);
    for (int round = 0; round < 400; ++round) {
        // Zero to five cards, so an empty list is also written and read.
        Cards cards(random() % 6);
        for (auto& [question, answer] : cards) {
            question = randomText(random);
            answer = randomText(random);
        }
        for (const CardFormat format : {CardFormat::Kvtml, CardFormat::TabSeparated}) {
            Cards expected;
            for (const auto& [question, answer] : cards)
                expected.emplace_back(modelText(question, format), modelText(answer, format));
            // Writes in memory so that detection and reading can be checked against the exact
            // bytes, which are printed on failure.
            const std::string bytes = cardFileBytes(format, listOf(cards));
            // Detection sees the same file name that throughFile would use.
            ASSERT_EQ(cardFormatOf(bytes, extensionOf(format)), format) << bytes;
            CardList back;
            // Feeds the bytes in pieces of 1 to 64 bytes. Splits therefore fall inside characters,
            // CR LF pairs and markup. The random draw comes after the model and the writing, so it
            // does not change the cards.
            appendCardFile(bytes, format, back, 1 + random() % 64);
            // The model leaves "" as "", so cards that are empty on both sides still need the
            // blank that asWrittenBack adds.
            ASSERT_EQ(cardsOf(back), asWrittenBack(expected)) << bytes;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Real files: the word lists of KDE's education programs (Debian's kdeedu-kvtml-data), read
// where installed. They hold entries of one translation with a comment. Each gives the cards
// that expat, read through the same rules, gives.

const std::filesystem::path kKdeWordLists = "/usr/share/apps/kvtml";

TEST(KdeWordLists, EveryListReadsAndRoundTrips) {
    // The test is skipped rather than failed on systems without the word lists.
    if (!std::filesystem::is_directory(kKdeWordLists))
        GTEST_SKIP() << "kdeedu-kvtml-data is not installed";
    int files = 0;
    std::size_t total = 0;
    // Walks subdirectories too. Only .kvtml files are read.
    for (const auto& item : std::filesystem::recursive_directory_iterator(kKdeWordLists)) {
        if (item.path().extension() != ".kvtml")
            continue;
        // Names the file in any failure inside this iteration.
        SCOPED_TRACE(item.path().string());
        ASSERT_EQ(cardFormatOfFile(item.path()), CardFormat::Kvtml);
        CardList list;
        // A throwing file stops the test here, since the checks below would have no cards to
        // compare.
        ASSERT_NO_THROW(loadCardFile(item.path(), CardFormat::Kvtml, list));
        const Cards cards = cardsOf(list);
        total += cards.size();
        std::ifstream in(item.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        CardList byExpat;
        // Reads the raw bytes a second way, through the expat-based reader, and expects the same
        // cards as the program's own reader gives.
        appendCardText(bytes, &makeExpatKvtmlReader, byExpat, kCardFilePiece);
        EXPECT_EQ(cardsOf(byExpat), cards);
        // Each list is written in both formats and must read back unchanged.
        for (const CardFormat format : {CardFormat::Kvtml, CardFormat::TabSeparated}) {
            CardList back;
            appendCardFile(cardFileBytes(format, list), format, back);
            EXPECT_EQ(cardsOf(back), cards);
        }
        ++files;
    }
    // These bounds catch a walk that silently finds almost no files or cards.
    EXPECT_GT(files, 100);
    // Some lists hold words with empty comments only, which are no cards; most hold cards.
    EXPECT_GT(total, std::size_t{10000});
}

TEST(KdeWordLists, CommentIsTheAnswer) {
    // A single known file, checked for particular texts.
    const auto file = kKdeWordLists / "ru" / "computers.kvtml";
    if (!std::filesystem::exists(file))
        GTEST_SKIP() << "kdeedu-kvtml-data is not installed";
    CardList list;
    // Rows count from 1, so row 1 is the file's first card. Its answer is the entry's comment.
    EXPECT_EQ(loadCardFile(file, CardFormat::Kvtml, list), 14U);
    EXPECT_EQ(list.cell(Column::Question, 1), "монитор");
    EXPECT_EQ(list.cell(Column::Answer, 1), "Устройство, показывающее разные образы");
}

} // namespace
} // namespace lexorin::core
