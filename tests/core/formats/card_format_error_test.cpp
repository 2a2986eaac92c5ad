// What the error of a damaged card file quotes of the file: a short excerpt, however long the
// text it is about (a header line of a megabyte, a name of a hundred thousand characters), with
// the line the damage was found on. The window shows the description in a box; a long quote made
// that box take seconds to lay out.
#include "core/formats/card_file.h"
#include "core/formats/card_format_error.h"
#include "core/formats/card_reader.h"
#include "reference/kvtml_expat_reader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace lexorin::core {
namespace {

using namespace std::string_literals;

struct ExcerptCase {
    const char* name;
    std::string text;
    std::string excerpt;
};

void PrintTo(const ExcerptCase& c, std::ostream* os) {
    *os << c.name;
}

class Excerpt : public ::testing::TestWithParam<ExcerptCase> {};

TEST_P(Excerpt, KeepsAShortTextAndCutsALongOneBetweenCharacters) {
    EXPECT_EQ(excerpt(GetParam().text), GetParam().excerpt);
}

const std::string k40 = std::string(40, 'a');
// Forty Cyrillic letters: two bytes each.
std::string cyrillic(int letters) {
    std::string text;
    for (int i = 0; i < letters; ++i)
        text += "ж";
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Excerpt,
    ::testing::Values(ExcerptCase{"empty", "", ""}, ExcerptCase{"short", "tab", "tab"},
                      ExcerptCase{"exactly_the_limit", k40, k40},
                      ExcerptCase{"one_past_the_limit", k40 + "b", k40 + "…"},
                      ExcerptCase{"a_megabyte", std::string(1 << 20, 's'),
                                  std::string(40, 's') + "…"},
                      ExcerptCase{"cyrillic_cut_between_letters", cyrillic(41), cyrillic(40) + "…"},
                      ExcerptCase{"emoji_counts_as_one", "😀"s + std::string(39, 'x') + "yz",
                                  "😀"s + std::string(39, 'x') + "…"},
                      ExcerptCase{"line_breaks_and_tabs_as_blanks", "a\tb\r\nc", "a b  c"},
                      ExcerptCase{"a_byte_that_is_no_utf8",
                                  "a\xFF"
                                  "b",
                                  "a\xEF\xBF\xBD"
                                  "b"},
                      ExcerptCase{"a_sequence_cut_short", "a\xD0", "a\xEF\xBF\xBD"}),
    [](const auto& info) { return std::string(info.param.name); });

// A text the error is about, and the error it must give.
struct LongTextCase {
    const char* name;
    CardFormat format;
    std::string bytes;
    std::string quoted; // the text of the file the description is about
    std::size_t line;
};

void PrintTo(const LongTextCase& c, std::ostream* os) {
    *os << c.name;
}

const std::string kLong = std::string(100000, 'n');

const LongTextCase kLongTextCases[] = {
    {"anki_separator_of_a_megabyte", CardFormat::AnkiExport,
     "#separator:" + std::string(1 << 20, 's') + "\nq\ta\n", std::string(1 << 20, 's'), 1},
    {"anki_column_that_is_no_number", CardFormat::AnkiExport,
     "#separator:tab\n#tags column:" + kLong + "\nq\ta\n", kLong, 2},
    {"anki_record_without_the_column_of_a_long_header", CardFormat::AnkiExport,
     "#separator:tab\n#html:false\n#tags column:" + std::string(100000, '0') + "5\nq\ta\n",
     "#tags column:" + std::string(100000, '0') + "5", 4},
    {"kvtml_root_of_a_long_name", CardFormat::Kvtml, "<?xml version=\"1.0\"?>\n<" + kLong + "/>",
     kLong, 2},
    {"kvtml_long_element_never_closed", CardFormat::Kvtml, "<kvtml><entries>\n<" + kLong + ">\n",
     kLong, 3},
    {"kvtml_long_attribute_twice", CardFormat::Kvtml,
     "<kvtml>\n<entries " + kLong + "=\"1\" " + kLong + "=\"2\"/></kvtml>", kLong, 2},
};

class LongTextInError : public ::testing::TestWithParam<std::tuple<LongTextCase, std::size_t>> {};

TEST_P(LongTextInError, QuotesAShortExcerptAndNamesTheLine) {
    const auto& [c, piece] = GetParam();
    CardList list;
    try {
        appendCardFile(c.bytes, c.format, list, piece);
        ADD_FAILURE() << "no error";
    } catch (const CardFormatError& error) {
        EXPECT_EQ(error.line(), c.line);
        EXPECT_LT(error.description().size(), 300u) << error.description().substr(0, 300);
        EXPECT_NE(error.description().find("«" + excerpt(c.quoted) + "»"), std::string::npos)
            << error.description();
    }
    EXPECT_EQ(list.rowCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Files, LongTextInError,
                         ::testing::Combine(::testing::ValuesIn(kLongTextCases),
                                            ::testing::Values(4096, kCardFilePiece)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_in_pieces_of_" +
                                    std::to_string(std::get<1>(info.param));
                         });

// The reference reader the tests check the core's KVTML reader against quotes as briefly.
TEST(LongTextInError, ExpatReaderQuotesTheRootAsBriefly) {
    CardList list;
    try {
        appendCardText("<" + kLong + "/>", &makeExpatKvtmlReader, list, kCardFilePiece);
        ADD_FAILURE() << "no error";
    } catch (const CardFormatError& error) {
        EXPECT_EQ(error.description(),
                  "это не словарь KVTML: документ начинается с элемента «" + excerpt(kLong) + "»");
    }
}

} // namespace
} // namespace lexorin::core
