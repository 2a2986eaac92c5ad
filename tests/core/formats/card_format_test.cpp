#include "core/files/file_error.h"
#include "core/formats/card_format.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace lexorin::core {
namespace {

using namespace std::string_literals;

struct FormatCase {
    const char* name;
    std::string head;
    const char* fileName;
    CardFormat format;
};

void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.name;
}

class CardFormatChoice : public ::testing::TestWithParam<FormatCase> {};

TEST_P(CardFormatChoice, ContentDecidesBeforeName) {
    EXPECT_EQ(cardFormatOf(GetParam().head, GetParam().fileName), GetParam().format);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CardFormatChoice,
    ::testing::Values(
        FormatCase{"xml_declaration", "<?xml version=\"1.0\"?><kvtml/>", "a.txt",
                   CardFormat::Kvtml},
        FormatCase{"kvtml_element", "<kvtml version=\"2.0\">", "a", CardFormat::Kvtml},
        FormatCase{"xml_after_mark_and_blanks", "\xEF\xBB\xBF \r\n\t<?xml", "a.csv",
                   CardFormat::Kvtml},
        FormatCase{"xml_in_utf16le", "\xFF\xFE<\0?\0x\0m\0l\0"s, "a.txt", CardFormat::Kvtml},
        FormatCase{"xml_in_utf16be", "\xFE\xFF\0<\0k\0v\0t\0m\0l"s, "a.txt", CardFormat::Kvtml},
        FormatCase{"other_xml_element_is_no_kvtml", "<html>", "a.txt", CardFormat::Dictionary},
        FormatCase{"anki_separator", "#separator:tab\nq\ta\n", "a.txt", CardFormat::AnkiExport},
        // A tab table's fields are unquoted: its name decides, whatever its first field holds.
        FormatCase{"tsv_name_before_anki_header", "#separator:tab\tq\r\n", "a.tsv",
                   CardFormat::TabSeparated},
        FormatCase{"tab_name_before_xml", "\t<?xml version=\"1.0\"?>\r\n", "a.TAB",
                   CardFormat::TabSeparated},
        FormatCase{"csv_name_after_content", "<kvtml>", "a.csv", CardFormat::Kvtml},
        FormatCase{"anki_html", "#html:true\n", "a.txt", CardFormat::AnkiExport},
        FormatCase{"anki_columns", "#columns:Front\tBack\n", "a", CardFormat::AnkiExport},
        FormatCase{"anki_notetype", "#notetype column:3\n", "a", CardFormat::AnkiExport},
        FormatCase{"anki_deck", "#deck:Default\n", "a", CardFormat::AnkiExport},
        FormatCase{"anki_tags", "#tags column:4\n", "a", CardFormat::AnkiExport},
        FormatCase{"anki_guid", "#guid column:1\n", "a", CardFormat::AnkiExport},
        FormatCase{"anki_if_matches", "#if matches:update current\n", "a", CardFormat::AnkiExport},
        FormatCase{"anki_after_mark", "\xEF\xBB\xBF#separator:Comma\n", "a",
                   CardFormat::AnkiExport},
        FormatCase{"hash_line_not_a_header", "#hashtag\nanswer\n", "a.txt", CardFormat::Dictionary},
        FormatCase{"anki_header_not_on_first_line", "q\n#separator:tab\n", "a.txt",
                   CardFormat::Dictionary},
        FormatCase{"blank_before_header", " #separator:tab\n", "a.txt", CardFormat::Dictionary},
        FormatCase{"tsv_name", "q\ta\n", "a.tsv", CardFormat::TabSeparated},
        FormatCase{"tab_name", "q\ta\n", "a.tab", CardFormat::TabSeparated},
        FormatCase{"name_in_capitals", "q\ta\n", "A.TSV", CardFormat::TabSeparated},
        FormatCase{"csv_name", "q,a\n", "dir.x/a.csv", CardFormat::CommaSeparated},
        FormatCase{"text_name", "q\na\n", "a.txt", CardFormat::Dictionary},
        FormatCase{"no_extension", "q\ta\n", "tsv", CardFormat::Dictionary},
        FormatCase{"empty_file", "", "a.txt", CardFormat::Dictionary},
        FormatCase{"empty_tsv", "", "a.tsv", CardFormat::TabSeparated}));

TEST(CardFormatOfFile, ReadsTheHeadOfARegularFileOnly) {
    testing::TempDir dir;
    testing::writeFile(dir / "words.txt", "<?xml version=\"1.0\"?>");
    EXPECT_EQ(cardFormatOfFile(dir / "words.txt"), CardFormat::Kvtml);
    testing::writeFile(dir / "plain.csv", "q,a");
    EXPECT_EQ(cardFormatOfFile(dir / "plain.csv"), CardFormat::CommaSeparated);
    EXPECT_THROW(cardFormatOfFile(dir / "missing.txt"), FileError);
    EXPECT_THROW(cardFormatOfFile(dir.path()), FileError);
}

} // namespace
} // namespace lexorin::core
