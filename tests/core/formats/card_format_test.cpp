/*
 * Checks how the format of a card file is chosen from its first bytes and its name, and that
 * loading a file of any format opens it only once. A table of FormatCase rows drives cardFormatOf
 * directly. cardFormatOfFile is then tried on real files in a TempDir, where a missing path or a
 * directory throws FileError. Each LoadAnyCardFile case writes a file, watches it for opens with
 * inotify, and loads it into a fresh CardList. It then compares the chosen format, the reported
 * card count and the list's rows, which number one more than the cards.
 */
#include "core/files/file_error.h"
#include "core/formats/card_file.h"
#include "core/formats/card_format.h"
#include "core/formats/card_format_error.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include <sys/inotify.h>
#include <unistd.h>

namespace lexorin::core {
namespace {

using namespace std::string_literals;

// head is a std::string rather than a C string, so the UTF-16 cases built with the s suffix keep
// their zero bytes; fileName is only a name and is never opened.
struct FormatCase {
    const char* name;
    std::string head;
    const char* fileName;
    CardFormat format;
};

// Names the case in test output by its name alone instead of its bytes.
void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.name;
}

class CardFormatChoice : public ::testing::TestWithParam<FormatCase> {};

// Content wins over a .csv or .txt name, but a .tsv or .tab name wins over any content, as
// tsv_name_before_anki_header and tab_name_before_xml show.
TEST_P(CardFormatChoice, ContentDecidesBeforeName) {
    EXPECT_EQ(cardFormatOf(GetParam().head, GetParam().fileName), GetParam().format);
}

// Extensions match in any case, and "dir.x/a.csv" still counts as comma separated, while a name
// that is just "tsv" is a dictionary. An Anki header must open the first line with a known key; a
// blank before it, or an unknown key such as "#hashtag", leaves a dictionary.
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

// The missing file and the directory both throw FileError rather than falling back to a format
// chosen by name.
TEST(CardFormatOfFile, ReadsTheHeadOfARegularFileOnly) {
    testing::TempDir dir;
    testing::writeFile(dir / "words.txt", "<?xml version=\"1.0\"?>");
    EXPECT_EQ(cardFormatOfFile(dir / "words.txt"), CardFormat::Kvtml);
    testing::writeFile(dir / "plain.csv", "q,a");
    EXPECT_EQ(cardFormatOfFile(dir / "plain.csv"), CardFormat::CommaSeparated);
    EXPECT_THROW(cardFormatOfFile(dir / "missing.txt"), FileError);
    EXPECT_THROW(cardFormatOfFile(dir.path()), FileError);
}

// The load of a file of any format opens it once: the start that chose the reader is the start of
// the file read (a file replaced between a look and a read would otherwise be read as another
// format). The opens are counted by the system's own notifications.
struct OneOpenCase {
    const char* name;
    const char* fileName;
    std::string bytes;
    CardFormat format;
    // Cards expected to be read; the list then has one more row, as a fresh CardList already
    // counts one.
    std::size_t cards;
};

void PrintTo(const OneOpenCase& c, std::ostream* os) {
    *os << c.name;
}

class LoadAnyCardFile : public ::testing::TestWithParam<OneOpenCase> {};

// How many times the file was opened since the watch began (the events read without waiting).
int opensSeen(int watch) {
    int opens = 0;
    // Aligned for inotify_event so the casts below read each event in place.
    alignas(inotify_event) std::array<char, 4096> events{};
    for (;;) {
        // The watch is non-blocking, so once no event is queued read returns -1 instead of
        // waiting, which ends the count.
        const ssize_t got = ::read(watch, events.data(), events.size());
        if (got <= 0)
            return opens;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events.data() + at);
            opens += (event->mask & IN_OPEN) != 0 ? 1 : 0;
            // Each event is followed by len bytes of name, so the next one starts that far past
            // the fixed part.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

TEST_P(LoadAnyCardFile, OpensTheFileOnceAndReadsItInTheFormatItsStartCallsFor) {
    const OneOpenCase& c = GetParam();
    testing::TempDir dir;
    const std::filesystem::path file = dir / c.fileName;
    testing::writeFile(file, c.bytes);
    // The watch starts after writeFile, so only the opens made by loadAnyCardFile are counted.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, file.c_str(), IN_OPEN), 0);
    CardList list;
    const CardFileLoad load = loadAnyCardFile(file, list);
    // A look at the head that reopened the file would make this 2.
    EXPECT_EQ(opensSeen(watch), 1);
    ::close(watch);
    EXPECT_EQ(load.format, c.format);
    EXPECT_EQ(load.report.cards, c.cards);
    EXPECT_EQ(list.rowCount(), static_cast<int>(c.cards) + 1);
}

// kvtml_named_txt is chosen by its start despite its .txt name, and the header line of anki_export
// is no card, so its two data lines give two cards.
INSTANTIATE_TEST_SUITE_P(
    Formats, LoadAnyCardFile,
    ::testing::Values(
        OneOpenCase{"dictionary", "words.txt", "\xe4\xee\xec\r\nhouse\r\n", CardFormat::Dictionary,
                    1},
        OneOpenCase{"kvtml_named_txt", "words.txt",
                    "<?xml version=\"1.0\"?><kvtml version=\"2.0\"><entries><entry id=\"0\">"
                    "<translation id=\"0\"><text>q</text></translation><translation id=\"1\">"
                    "<text>a</text></translation></entry></entries></kvtml>",
                    CardFormat::Kvtml, 1},
        OneOpenCase{"anki_export", "notes.txt", "#separator:tab\nq1\ta1\nq2\ta2\n",
                    CardFormat::AnkiExport, 2},
        OneOpenCase{"comma_table", "cards.csv", "q1,a1\r\nq2,a2\r\n", CardFormat::CommaSeparated,
                    2},
        OneOpenCase{"tab_table", "cards.tsv", "q\ta\r\n", CardFormat::TabSeparated, 1}));

// The file is cut off inside the entries element, and the list keeps only its one starting row; a
// missing file gives FileError, not CardFormatError.
TEST(LoadAnyCardFile, DamagedFileOfAnotherFormatAddsNothing) {
    testing::TempDir dir;
    testing::writeFile(dir / "broken.kvtml", "<?xml version=\"1.0\"?><kvtml><entries>");
    CardList list;
    EXPECT_THROW(loadAnyCardFile(dir / "broken.kvtml", list), CardFormatError);
    EXPECT_EQ(list.rowCount(), 1);
    EXPECT_THROW(loadAnyCardFile(dir / "missing.txt", list), FileError);
}

} // namespace
} // namespace lexorin::core
