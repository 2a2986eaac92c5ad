// The tables' widest steps (sweepTableRecords): where they stop, and that a table read with them
// gives the very cards the plainer path gives, on random tables full of what is awkward for
// them, read whole and in pieces of every size.
#include "card_rows.h"
#include "core/formats/card_file.h"
#include "core/formats/card_format_error.h"
#include "core/formats/card_reader.h"
#include "core/formats/table_sweep.h"
#include "core/text/cp1251.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace lexorin::core {
namespace {

using testing::Cards;
using testing::cardsOf;

// A record the text cuts off, long enough that the sweep does not stop for the text's end
// before it.
const std::string kCut = "a record without its line end";

// Reads text through appendCardText with the sweep off (false to the reader maker) and in pieces
// of kCardFilePiece. This gives the cards the plainer path makes, and every sweep result is
// compared with them.
Cards plainCards(const std::string& text, char separator) {
    CardList list;
    appendCardText(
        text,
        [separator](CardSink& sink) {
            return separator == '\t' ? makeTabTableReader(sink, false)
                                     : makeCommaTableReader(sink, false);
        },
        list, kCardFilePiece);
    return cardsOf(list);
}

// One case: the text the sweep must take whole, then a record after it that the sweep must leave.
struct SweepCase {
    const char* name;
    std::string swept;   // what the sweep reads
    std::string stopper; // the record it stops before (kCut follows)
};

// The records the sweep takes before it stops, and the cards they make; the sink's blocks are
// small, so that records are read again into a new block.
TEST(TableSweep, StopsBeforeTheFirstRecordItLeavesToThePlainerPath) {
    // The sweep needs SSSE3, so without it the test is skipped, not failed.
    if (!canSweepTables())
        GTEST_SKIP() << "the processor lacks SSSE3";
    const std::string plain = "question\tanswer\r\n";
    const std::string letters = "АБВГДежзийклмноп\tрстуфхцчшщъыьэюя\n";
    // Each text is swept + stopper + kCut, so bytes must equal swept's length and lines its count
    // of LF. In the two step cases a 15-byte prefix comes first, which puts the CR, or the first
    // byte of the two-byte letter, at the sixteenth byte.
    const SweepCase cases[] = {
        {"plain records and blank lines", plain + "\n\r\n" + letters + "x\n\t\n", "\""},
        {"a third field", plain, "a\tb\tc\n"},
        {"a quote", plain, "a \"b\"\tc\n"},
        {"a lone CR", plain, "a\rb\tc\n"},
        {"ё", plain, "ёж\tx\n"},
        {"Џ, before А", letters, "\xD0\x8F\tx\n"},
        {"ѐ, after я", letters, "\xD1\x90\tx\n"},
        {"a letter of another alphabet", letters, "ab\tcé\n"},
        {"a lead byte without its letter", plain, "a\xD0\tb\n"},
        {"a letter's second byte alone", plain, "a\x90\tb\n"},
        {"a CR as the sixteenth byte of a step", "0123456789abcde\r\n" + plain, "\""},
        {"a letter across two steps", "0123456789abcdeж\n" + plain, "\""},
        {"records longer than the room",
         std::string(700, 'w') + "\t" + std::string(900, 'x') + "\n" + plain +
             std::string(5000, 'y') + "\n",
         "\""},
    };
    for (const SweepCase& c : cases) {
        SCOPED_TRACE(c.name);
        CardList list;
        // A 256-byte block is smaller than the 700-, 900- and 5000-byte records, so those must be
        // read again into a new block.
        CardSink sink(list, 256);
        const std::string text = c.swept + c.stopper + kCut;
        const SweptRecords swept = sweepTableRecords(text, '\t', sink);
        EXPECT_EQ(swept.bytes, c.swept.size());
        EXPECT_EQ(swept.lines,
                  static_cast<std::size_t>(std::count(c.swept.begin(), c.swept.end(), '\n')));
        // The sink's cards are compared only after finish.
        sink.finish();
        EXPECT_EQ(cardsOf(list), plainCards(c.swept, '\t'));
    }
}

TEST(TableSweep, CommaTableLeavesTabsToThePlainerPath) {
    if (!canSweepTables())
        GTEST_SKIP() << "the processor lacks SSSE3";
    CardList list;
    CardSink sink(list);
    // The third record holds a tab, which a comma table leaves to the plainer path. The sweep
    // therefore takes two lines and only their two cards.
    const std::string text = "first,первый\nsecond,второй\nthe\tthird,третий\n" + kCut;
    const SweptRecords swept = sweepTableRecords(text, ',', sink);
    EXPECT_EQ(swept.lines, 2U);
    sink.finish();
    EXPECT_EQ(cardsOf(list), (Cards{{"first", "первый"}, {"second", "второй"}}));
}

// Random tables: mostly plain records, the rest of everything the sweep leaves alone or must
// get right, with pieces that end anywhere.
const std::array<std::string_view, 31> kAwkward = {
    "\"",
    "\"\"",
    "\"a,b\tc\"",
    "\"x\r\ny\"",
    "\"a\"\"b\"",
    "\r",
    "\r\n",
    "\n",
    "\t",
    ",",
    ";",
    "ё",
    "Ё",
    "€",
    "é",
    "中",
    "😀",
    "\xFF",
    "\xC0\xAF",
    "\xD0",
    "\x90",
    "\xED\xA0\x80",
    "\xEF\xBB\xBF",
    " ",
    "\x1A",
    "\xE2\x80\x94",
    "\xD1\x90",
    "\xD0\x8F",
    "\xC2\xA0",
    "\xD0\xBF\xD1\x80",
    "\"\n\"",
};

// Builds 0 to 7 pieces from kPlain, none of which is in kAwkward. One time in 50 a run of 4000 to
// 12999 copies of one letter follows, longer than a block.
std::string plainText(std::mt19937& random) {
    static const std::array<std::string_view, 12> kPlain = {"a", "Z", "0", " ", "word", "Слово",
                                                            "ф", "я", "А", "п", "р",    "-+=.!?"};
    std::string text;
    const int length = static_cast<int>(random() % 8);
    for (int i = 0; i < length; ++i)
        text += kPlain[random() % kPlain.size()];
    if (random() % 50 == 0)
        text += std::string(4000 + random() % 9000, random() % 2 == 0 ? 'w' : 'x');
    return text;
}

// Builds up to 119 records. A record has 1 or 2 fields, or 1 to 4 one time in 8. It ends in LF one
// time in 3 and in CR LF otherwise, with an extra blank line one time in 20. One table in 3 ends
// in a record that has no line end.
std::string randomTable(std::mt19937& random, char separator) {
    std::string table;
    const int records = static_cast<int>(random() % 120);
    // Some tables stay plain from start to end, so that their cards all go the widest way.
    const bool awkward = random() % 4 != 0;
    for (int r = 0; r < records; ++r) {
        const int fields = 1 + static_cast<int>(random() % (random() % 8 == 0 ? 4 : 2));
        for (int f = 0; f < fields; ++f) {
            if (f != 0)
                table += separator;
            table += plainText(random);
            // In an awkward table, about one field in 12 gets a kAwkward piece between its two
            // plain parts.
            if (awkward && random() % 12 == 0)
                table += kAwkward[random() % kAwkward.size()];
            table += plainText(random);
        }
        table += random() % 3 == 0 ? "\n" : "\r\n";
        if (random() % 20 == 0)
            table += random() % 2 == 0 ? "\n" : "\r\n";
    }
    if (random() % 3 == 0)
        table += plainText(random);
    return table;
}

// The UTF-16 form of valid UTF-8 text, little- or big-endian, with its mark.
std::string utf16WithMark(std::string_view utf8, bool littleEndian) {
    std::string out;
    const auto put = [&out, littleEndian](char16_t unit) {
        const auto low = static_cast<char>(unit & 0xFF);
        const auto high = static_cast<char>(unit >> 8);
        out += littleEndian ? low : high;
        out += littleEndian ? high : low;
    };
    // The mark 0xFEFF goes first in the chosen byte order, so the text begins FF FE or FE FF.
    put(0xFEFF);
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the sequence length: below 0x80 one byte, below 0xE0 two, below 0xF0
        // three, else four. Only valid UTF-8 reaches here, since the caller checks isValidUtf8.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // 0x7F >> length keeps the lead's payload bits, for example 0x1F (five bits) for a
        // two-byte lead. Each further byte then adds its low six bits.
        char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        // Above the basic plane the code point becomes a surrogate pair. For U+1F600, less 0x10000
        // gives 0xF600, so the units are 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
        if (cp >= 0x10000) {
            put(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            put(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            put(static_cast<char16_t>(cp));
        }
        i += length;
    }
    return out;
}

// Holds the cards read up to any damage and the damage's message; the two readings must match in
// both.
struct Outcome {
    Cards cards;
    std::optional<std::string> error;
    bool operator==(const Outcome&) const = default;
};

Outcome readTable(const std::string& bytes, CardFormat format, bool sweep, std::size_t piece) {
    Outcome outcome;
    CardList list;
    const CardReaderMaker maker = [format, sweep](CardSink& sink) {
        return format == CardFormat::TabSeparated ? makeTabTableReader(sink, sweep)
                                                  : makeCommaTableReader(sink, sweep);
    };
    // A CardFormatError is caught so that damaged tables are compared too: the sweep must give the
    // same message after the same cards.
    try {
        appendCardText(bytes, maker, list, piece);
    } catch (const CardFormatError& error) {
        outcome.error = error.what();
    }
    outcome.cards = cardsOf(list);
    return outcome;
}

TEST(TableSweepProperty, RandomTablesGiveThePlainerPathsCards) {
    // The fixed seed makes every round repeatable, and the trace names the failing round.
    std::mt19937 random(6113);
    for (int round = 0; round < 500; ++round) {
        // One round in three reads a comma table whose separator is ',', ';' or a tab; the other
        // rounds read tab tables.
        const bool comma = random() % 3 == 0;
        const char separator = comma ? ",;\t"[random() % 3] : '\t';
        const CardFormat format = comma ? CardFormat::CommaSeparated : CardFormat::TabSeparated;
        const std::string table = randomTable(random, separator);
        std::string bytes = table;
        // One round in five adds a UTF-8 mark. One in five turns the table into UTF-16 of either
        // byte order, but only when it is valid UTF-8. The other rounds leave the bytes as they
        // are.
        switch (random() % 5) {
        case 0:
            bytes = "\xEF\xBB\xBF" + table;
            break;
        case 1:
            if (isValidUtf8(table))
                bytes = utf16WithMark(table, random() % 2 == 0);
            break;
        default:
            break;
        }
        // The expected outcome is read with the sweep off and in whole pieces.
        const Outcome expected = readTable(bytes, format, false, kCardFilePiece);
        // Piece sizes are the usual one, 1 to 16, 16 to 63 and 64 to 4159, so pieces end at many
        // places in the text.
        const std::size_t pieces[] = {kCardFilePiece, 1 + random() % 16, 16 + random() % 48,
                                      64 + random() % 4096};
        for (const std::size_t piece : pieces) {
            SCOPED_TRACE(::testing::Message() << "round " << round << ", pieces of " << piece);
            // ASSERT ends the test at the first difference and prints the table's bytes.
            ASSERT_EQ(readTable(bytes, format, true, piece), expected) << bytes;
        }
    }
}

} // namespace
} // namespace lexorin::core
