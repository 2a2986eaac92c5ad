// Lists whose cards came from files of both encodings, from tables and from typing, in runs and
// in interleaved blocks: saving writes exactly the bytes a plain writer makes by encoding every
// text on its own (list_model.h), whichever encoding the file ends up in, and they read back as
// the same cards.

#include "card_rows.h"
#include "core/cards/card_list.h"
#include "core/formats/card_file.h"
#include "core/formats/dictionary.h"
#include "list_model.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace lexorin::core {
namespace {

using testing::Cards;
using testing::cardsOf;
using testing::TempDir;
using testing::writeFile;

const std::string kBom = "\xEF\xBB\xBF";

// Cards of a file, in UTF-8: `count` of them, told apart by `tag` and their index.
Cards someCards(const std::string& tag, int count) {
    Cards cards;
    for (int i = 0; i < count; ++i)
        cards.emplace_back("вопрос " + tag + " " + std::to_string(i),
                           i % 7 == 3 ? "" : "ответ " + std::to_string(i * 31 % 1000));
    return cards;
}

std::string dictionaryText(const Cards& cards) {
    std::string text;
    for (const auto& [question, answer] : cards)
        text += question + "\r\n" + answer + "\r\n";
    return text;
}

// What a case does to the list, with a folder for the files it reads.
using Step = std::function<void(CardList&, const TempDir&)>;

Step cp1251Dictionary(Cards cards) {
    return [cards](CardList& list, const TempDir& dir) {
        std::string bytes;
        appendUtf8AsCp1251(dictionaryText(cards), bytes);
        writeFile(dir / "cp1251.txt", bytes);
        loadDictionary(dir / "cp1251.txt", list);
    };
}

// With a byte-order mark, or told by its bytes.
Step utf8Dictionary(Cards cards, bool mark = true) {
    return [cards, mark](CardList& list, const TempDir& dir) {
        writeFile(dir / "utf8.txt", (mark ? kBom : "") + dictionaryText(cards));
        loadDictionary(dir / "utf8.txt", list);
    };
}

Step table(Cards cards) {
    return [cards](CardList& list, const TempDir&) {
        std::string bytes;
        for (const auto& [question, answer] : cards)
            bytes += question + "\t" + answer + "\n";
        appendCardFile(bytes, CardFormat::TabSeparated, list);
    };
}

Step typed(const std::string& question, const std::string& answer) {
    return [question, answer](CardList& list, const TempDir&) {
        list.appendRow(std::to_string(list.rowCount()), question, answer);
    };
}

// Blocks of `block` cards taken in turn from the lists the steps make, one list each.
Step blocks(std::vector<Step> sources, int block) {
    return [sources, block](CardList& list, const TempDir& dir) {
        std::vector<CardList> lists(sources.size());
        for (std::size_t i = 0; i < sources.size(); ++i)
            sources[i](lists[i], dir);
        for (int first = 1;; first += block) {
            bool any = false;
            for (const CardList& from : lists) {
                if (first < from.rowCount()) {
                    list.appendRows(from, first, std::min(first + block, from.rowCount()));
                    any = true;
                }
            }
            if (!any)
                break;
        }
    };
}

struct OriginsCase {
    const char* name;
    std::vector<Step> steps;
    // Whether the file is UTF-8 (it starts with the mark).
    bool utf8;
};

void PrintTo(const OriginsCase& c, std::ostream* os) {
    *os << c.name;
}

class DictionaryOrigins : public ::testing::TestWithParam<OriginsCase> {};

TEST_P(DictionaryOrigins, SavesTheBytesOfAPlainPerCardWriter) {
    const OriginsCase& c = GetParam();
    TempDir dir;
    CardList list;
    for (const Step& step : c.steps)
        step(list, dir);
    const Cards cards = cardsOf(list);
    const std::string expected = model::plainWrite(cards);
    const std::string bytes = dictionaryBytes(list);
    // Compared as booleans: the files run to megabytes.
    EXPECT_TRUE(bytes == expected) << bytes.size() << " bytes, wanted " << expected.size();
    EXPECT_EQ(bytes.rfind(kBom, 0) == 0, c.utf8);
    saveDictionary(dir / "saved.txt", list);
    EXPECT_TRUE(testing::readFile(dir / "saved.txt") == expected);
    CardList reread;
    loadDictionary(dir / "saved.txt", reread);
    EXPECT_TRUE(cardsOf(reread) == model::plainWritten(cards));
}

// Cards enough for a run longer than the writer's chunk of 1 MiB.
const Cards kManyCards = someCards("много", 40'000);

INSTANTIATE_TEST_SUITE_P(
    Lists, DictionaryOrigins,
    ::testing::Values(
        OriginsCase{"cp1251_then_utf8",
                    {cp1251Dictionary(someCards("a", 10)), utf8Dictionary(someCards("b", 50))},
                    false},
        OriginsCase{"utf8_without_mark_then_table_then_typed",
                    {utf8Dictionary(someCards("b", 20), false), table(someCards("c", 20)),
                     typed("набрано", "вручную")},
                    false},
        OriginsCase{"typed_empty_question_and_line_break_between_runs",
                    {utf8Dictionary(someCards("b", 5)), typed("", "пусто"),
                     typed("две\r\nстроки", "x"), cp1251Dictionary(someCards("a", 5))},
                    false},
        // The last card does not fit the code page: the runs of Windows-1251 are converted.
        OriginsCase{"char_outside_code_page_makes_all_utf8",
                    {cp1251Dictionary(someCards("a", 30)), table(someCards("c", 10)),
                     utf8Dictionary(someCards("b", 10)), typed("日本", "японский")},
                    true},
        OriginsCase{"utf8_run_with_char_outside_code_page",
                    {typed("первая", "карточка"),
                     utf8Dictionary({{"один", "1"}, {"два", "日"}, {"три", "3"}})},
                    true},
        // In Windows-1251 the run's bytes D0 B6 would read back as UTF-8 "ж".
        OriginsCase{"converted_run_would_read_back_as_utf8",
                    {typed("a", "b"), utf8Dictionary({{"Р¶", "Р¶"}, {"Р¶Р¶", "x"}})},
                    true},
        OriginsCase{"interleaved_blocks_of_three_files",
                    {typed("сверху", ""),
                     blocks({cp1251Dictionary(someCards("a", 50)),
                             utf8Dictionary(someCards("b", 40)), table(someCards("c", 45))},
                            4)},
                    false},
        OriginsCase{"long_utf8_run_in_cp1251",
                    {cp1251Dictionary(someCards("a", 10)), utf8Dictionary(kManyCards)},
                    false},
        OriginsCase{"long_cp1251_run_in_utf8",
                    {typed("x", "y"), cp1251Dictionary(kManyCards), typed("日", "")},
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

// The property: whatever mix of origins made a list (dictionaries in either encoding, tables,
// typed cards, blocks taken from other lists), it holds the cards read and saves to exactly the
// per-card writer's bytes. Seeded random mixes; the texts are of the kinds that decide the
// encoding of the file: ASCII, Cyrillic, Windows-1251 bytes that would read back as UTF-8, and
// characters outside the code page.
using Pieces = std::vector<std::string>;
const Pieces kAscii = {"a", "Zz", " ", "1"};
// What a Windows-1251 dictionary may hold without being taken for UTF-8.
const Pieces kCp1251File = {"a", "Zz", " ", "1", "дом", "ж", "№"};
const Pieces kFitCodePage = {"a", "Zz", " ", "1", "дом", "ж", "№", "Р¶"};
// In Windows-1251 nothing but well-formed UTF-8: a file of these must be written as UTF-8.
const Pieces kUtf8Looking = {"a", "Zz", " ", "1", "Р¶"};
const Pieces kAny = {"a", "Zz", " ", "1", "дом", "ж", "№", "Р¶", "日", "€"};

std::string randomText(std::mt19937& random, const Pieces& kinds) {
    std::string text;
    const auto pieces = 1 + random() % 3;
    for (std::size_t i = 0; i < pieces; ++i)
        text += kinds[random() % kinds.size()];
    return text;
}

Cards randomCards(std::mt19937& random, const Pieces& kinds) {
    Cards cards;
    const auto count = 1 + random() % 12;
    for (std::size_t i = 0; i < count; ++i)
        cards.emplace_back(randomText(random, kinds),
                           random() % 4 == 0 ? "" : randomText(random, kinds));
    return cards;
}

TEST(DictionaryOriginsProperty, AnyMixHoldsItsCardsAndSavesToThePlainWritersBytes) {
    for (unsigned seed = 1; seed <= 300; ++seed) {
        std::mt19937 random(seed);
        // A third of the mixes fit the code page, a third would read back as UTF-8 in it, a
        // third may hold texts outside it.
        const auto mix = random() % 3;
        const Pieces& kinds = mix == 0 ? kFitCodePage : mix == 1 ? kUtf8Looking : kAny;
        const Pieces& cp1251Kinds = mix == 1 ? kAscii : kCp1251File;
        TempDir dir;
        CardList list;
        Cards wanted;
        const auto steps = 1 + random() % 6;
        for (std::size_t i = 0; i < steps; ++i) {
            switch (random() % 5) {
            case 0: {
                const Cards cards = randomCards(random, cp1251Kinds);
                cp1251Dictionary(cards)(list, dir);
                wanted.insert(wanted.end(), cards.begin(), cards.end());
                break;
            }
            case 1: {
                const Cards cards = randomCards(random, kinds);
                utf8Dictionary(cards)(list, dir);
                wanted.insert(wanted.end(), cards.begin(), cards.end());
                break;
            }
            case 2: {
                const Cards cards = randomCards(random, kinds);
                table(cards)(list, dir);
                wanted.insert(wanted.end(), cards.begin(), cards.end());
                break;
            }
            case 3: {
                const std::string question = random() % 4 == 0 ? "" : randomText(random, kinds);
                const std::string answer = randomText(random, kinds) + "\r\n" + "x";
                typed(question, answer)(list, dir);
                wanted.emplace_back(question, answer);
                break;
            }
            default: {
                // Blocks of two files taken in turn into a list of their own, then moved here.
                CardList part;
                blocks({utf8Dictionary(randomCards(random, kinds)),
                        cp1251Dictionary(randomCards(random, cp1251Kinds))},
                       static_cast<int>(1 + random() % 3))(part, dir);
                list.appendRows(part, 1, part.rowCount());
                const Cards taken = cardsOf(part);
                wanted.insert(wanted.end(), taken.begin(), taken.end());
                break;
            }
            }
        }
        ASSERT_EQ(cardsOf(list), wanted) << "seed " << seed;
        ASSERT_TRUE(dictionaryBytes(list) == model::plainWrite(wanted)) << "seed " << seed;
    }
}

} // namespace
} // namespace lexorin::core
