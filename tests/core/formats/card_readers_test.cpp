// The readers of KVTML, Anki exports and tables: the smallest file that shows each rule, read
// whole and in small pieces (which split characters, tags, quotes and line ends), and the
// damaged forms, which append nothing.
#include "card_rows.h"
#include "core/formats/card_file.h"
#include "core/formats/card_format_error.h"
#include "core/formats/dictionary.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace lexorin::core {
namespace {

using namespace std::string_literals;
using testing::Cards;
using testing::cardsOf;

// One reading case: format picks the reader, and bytes is the whole file, held in a std::string so
// the UTF-16 cases keep their zero bytes. cards lists the question and answer pairs expected after
// the card the test puts in first.
struct ReadCase {
    const char* name;
    CardFormat format;
    std::string bytes;
    Cards cards;
};

// Names the case in failure output by its name alone rather than its bytes.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

// Every case is read whole and in pieces of 1 and 5 bytes.
class CardReading : public ::testing::TestWithParam<std::tuple<ReadCase, std::size_t>> {};

// The list already holds one card, so the count returned must cover only the new cards, and they
// must follow the old one in order. Each row's number cell must equal its row: with the old card
// in row 1 and two cards read, rows 2 and 3 read "2" and "3", and every counter cell stays empty.
TEST_P(CardReading, AppendsTheCardsNumberedAfterThoseThere) {
    const auto& [c, piece] = GetParam();
    CardList list;
    // Numbered "1" by hand; the reader must number on from there rather than from 1.
    list.appendRow("1", "old", "card");
    const std::size_t read = appendCardFile(c.bytes, c.format, list, piece);
    EXPECT_EQ(read, c.cards.size());
    Cards expected{{"old", "card"}};
    expected.insert(expected.end(), c.cards.begin(), c.cards.end());
    EXPECT_EQ(cardsOf(list), expected);
    // Rows start at 1; the list's row count is one more than its cards.
    for (int row = 1; row < list.rowCount(); ++row) {
        EXPECT_EQ(list.cell(Column::Number, row), std::to_string(row));
        EXPECT_EQ(list.cell(Column::Counter, row), "");
    }
}

const std::string kXml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

std::string kvtml(const std::string& entries) {
    return kXml + "<kvtml version=\"2.0\">\n<entries>\n" + entries + "</entries>\n</kvtml>\n";
}

// Every entry gets id 0; cards come out in document order whatever the ids, as
// kvtml_lessons_are_no_cards_and_order_is_the_documents checks with its own ids.
std::string entry(const std::string& translations) {
    return "<entry id=\"0\">" + translations + "</entry>\n";
}

// Translation 0 is read as the question and 1 as the answer; other ids are passed by, as
// kvtml_other_translations_and_texts_ignored shows.
std::string translation(int id, const std::string& inside) {
    return "<translation id=\"" + std::to_string(id) + "\">" + inside + "</translation>";
}

// inside goes in unescaped, so cases can put CDATA, references or child elements in the text.
std::string text(const std::string& inside) {
    return "<text>" + inside + "</text>";
}

// An entry with only translation 0 takes its comment as the answer; with neither answer nor
// comment it is no card, and an answer beats a comment. Line breaks and tabs become one blank each
// ("x\r\ny\tz\nw" gives "x y z w"), while blanks stay. Only the text before a child element
// counts, and entries under lessons are no cards. An id written as a character reference still
// counts, but a blank in the id makes it no translation, so that case yields no card.
const ReadCase kKvtmlCases[] = {
    {"kvtml_two_translations",
     CardFormat::Kvtml,
     kvtml(entry(translation(0, text("dog")) + translation(1, text("собака")))),
     {{"dog", "собака"}}},
    {"kvtml_one_translation_takes_its_comment",
     CardFormat::Kvtml,
     kvtml(entry(translation(0, text("монитор") + "<comment>экран</comment>"))),
     {{"монитор", "экран"}}},
    {"kvtml_neither_answer_nor_comment_is_skipped",
     CardFormat::Kvtml,
     kvtml(entry(translation(0, text("one"))) +
           entry(translation(0, text("two") + "<comment></comment>")) +
           entry(translation(0, text("q")) + translation(1, text("a")))),
     {{"q", "a"}}},
    {"kvtml_empty_translation_is_an_empty_answer",
     CardFormat::Kvtml,
     kvtml(entry(translation(0, text("q")) + translation(1, "<text/>"))),
     {{"q", ""}}},
    {"kvtml_answer_wins_over_comment",
     CardFormat::Kvtml,
     kvtml(entry(translation(0, text("q") + "<comment>c</comment>") +
                 translation(1, text("a") + "<comment>d</comment>"))),
     {{"q", "a"}}},
    {"kvtml_cdata_and_entities",
     CardFormat::Kvtml,
     kvtml(entry(translation(0, text("<![CDATA[a<b & c]]>")) +
                 translation(1, text("&lt;&amp;&gt;&quot;&apos;&#1078;&#x436;")))),
     {{"a<b & c", "<&>\"'жж"}}},
    {"kvtml_lessons_are_no_cards_and_order_is_the_documents",
     CardFormat::Kvtml,
     kXml +
         "<kvtml version=\"2.0\"><entries>"
         "<entry id=\"7\">" +
         translation(0, text("first")) + translation(1, text("1")) + "</entry><entry id=\"2\">" +
         translation(0, text("second")) + translation(1, text("2")) +
         "</entry></entries><lessons><container><name>L</name><entry id=\"2\"/>"
         "<container><name>inner</name><entry id=\"7\">" +
         translation(0, text("not")) + translation(1, text("a card")) +
         "</entry></container></container></lessons></kvtml>",
     {{"first", "1"}, {"second", "2"}}},
    {"kvtml_blanks_kept_and_line_breaks_become_blanks",
     CardFormat::Kvtml,
     kvtml(entry(translation(0, text("  a  b ")) + translation(1, text("x\r\ny\tz\nw")))),
     {{"  a  b ", "x y z w"}}},
    {"kvtml_other_translations_and_texts_ignored",
     CardFormat::Kvtml,
     kvtml(entry(translation(2, text("two")) + translation(0, text("q") + text("again")) +
                 translation(1, "<comparison><text>no</text></comparison>" + text("a")))),
     {{"q", "a"}}},
    {"kvtml_version_1",
     CardFormat::Kvtml,
     kXml + "<kvtml encoding=\"UTF-8\"><lesson><desc no=\"1\">L</desc></lesson>"
            "<e m=\"1\"><o>house</o><t>дом</t></e><e><o>alone</o></e></kvtml>",
     {{"house", "дом"}}},
    {"kvtml_no_entries", CardFormat::Kvtml, "<kvtml/>", {}},
    {"kvtml_references_quotes_and_markup_between",
     CardFormat::Kvtml,
     "<?xml version='1.0' standalone='no' ?>\r\n<!-- c --><?pi x?>\n<kvtml><entries>"
     "<entry><translation id='&#48;'><text>&#x416;&#1091;&#x43a;&apos;&quot;&gt;</text>"
     "</translation><!-- - --><translation\n id = \"&#x31;\" ><?p?><text>a<!--x-->b<?q r?>c"
     "</text></translation></entry></entries></kvtml><!--end--><?pi?>\n",
     {{"Жук'\">", "abc"}}},
    {"kvtml_only_the_text_before_a_child_element",
     CardFormat::Kvtml,
     kvtml(entry(translation(0, text("q<b>bold</b>after")) + translation(1, text("a")))),
     {{"q", "a"}}},
    {"kvtml_id_with_a_blank_is_no_translation",
     CardFormat::Kvtml,
     kvtml(entry(translation(0, text("q")) + "<translation id=\"1 \"><text>x</text></translation>" +
                 "<translation id=\"&#10;1\"><text>y</text></translation>")),
     {}},
    {"kvtml_line_ends_in_cdata",
     CardFormat::Kvtml,
     kvtml(entry(translation(0, text("<![CDATA[a\r\nb\rc]]]]>")) + translation(1, text("]>")))),
     {{"a b c]]", "]>"}}},
    {"kvtml_external_dtd_entities_stand_for_nothing",
     CardFormat::Kvtml,
     "<!DOCTYPE kvtml PUBLIC \"kvtml2.dtd\" 'http://x/kvtml2.dtd' [ <!-- c --> <?p?> ]>"
     "<kvtml><e><o>a&nbsp;b</o><t x=\"&ent;\">c</t></e></kvtml>",
     {{"ab", "c"}}},
    {"kvtml_byte_order_mark_twice",
     CardFormat::Kvtml,
     "\xEF\xBB\xBF\xEF\xBB\xBF<?xml "
     "version=\"1.0\"?><kvtml><e><o>\xEF\xBB\xBFq</o><t/></e></kvtml>",
     {{"\xEF\xBB\xBFq", ""}}},
};

// Every KVTML case is read in pieces of 1, 5 and kCardFilePiece bytes; one-byte pieces split each
// Cyrillic character, tag, reference and CDATA end.
INSTANTIATE_TEST_SUITE_P(Kvtml, CardReading,
                         ::testing::Combine(::testing::ValuesIn(kKvtmlCases),
                                            ::testing::Values(1, 5, kCardFilePiece)));

// Header lines come first, and separator names match in any case. Only two text columns are taken,
// so with Space "q a b" gives q and a. Columns named by guid, notetype, deck or tags are passed
// by: in anki_columns_that_are_no_text those are columns 1, 2, 3 and 6, so columns 4 and 5 give
// the card. With html:true, tags go, <br> and each closing div become blanks, and references are
// replaced. A reference to no character gives U+FFFD, and an unknown one stays as written.
const ReadCase kAnkiCases[] = {
    {"anki_tab_by_default", CardFormat::AnkiExport, "#html:false\nq\ta\n", {{"q", "a"}}},
    {"anki_named_separators",
     CardFormat::AnkiExport,
     "#separator:Comma\nq,a;b|c:d e\n",
     {{"q", "a;b|c:d e"}}},
    {"anki_semicolon", CardFormat::AnkiExport, "#separator:semicolon\nq;a,b\n", {{"q", "a,b"}}},
    {"anki_pipe", CardFormat::AnkiExport, "#separator:Pipe\nq|a\n", {{"q", "a"}}},
    {"anki_colon", CardFormat::AnkiExport, "#separator:Colon\nq:a\n", {{"q", "a"}}},
    {"anki_space", CardFormat::AnkiExport, "#separator:Space\nq a b\n", {{"q", "a"}}},
    {"anki_single_character", CardFormat::AnkiExport, "#separator:/\nq/a\n", {{"q", "a"}}},
    {"anki_columns_that_are_no_text",
     CardFormat::AnkiExport,
     "#separator:tab\n#html:false\n#guid column:1\n#notetype column:2\n#deck column:3\n"
     "#tags column:6\nG\tBasic\tDeck\tq\ta\ttag\n",
     {{"q", "a"}}},
    {"anki_other_header_lines_passed_by",
     CardFormat::AnkiExport,
     "#separator:tab\n#columns:Front\tBack\n#deck:Default\n#notetype:Basic\n"
     "#if matches:update current\nq\ta\n",
     {{"q", "a"}}},
    {"anki_quoted_fields",
     CardFormat::AnkiExport,
     "#separator:Comma\n\"a,b\",\"say \"\"hi\"\"\r\nthere\"\n\"x\ny\",\"\"\n",
     {{"a,b", "say \"hi\" there"}, {"x y", ""}}},
    {"anki_html",
     CardFormat::AnkiExport,
     "#separator:tab\n#html:true\n<b>bold</b><br>x<br/>y\t&lt;tag&gt; &amp; &#1078;&#x436;"
     "&nbsp;<div>l1</div><div>l2</div>\n",
     {{"bold x y", "<tag> & жж\u00a0l1 l2 "}}},
    {"anki_html_comments_and_stray_characters",
     CardFormat::AnkiExport,
     "#html:true\na <!-- note --> < b &unknown; &amp\t&#0;&#xD800;\n",
     {{"a  < b &unknown; &amp", "\uFFFD\uFFFD"}}},
    {"anki_without_html_keeps_tags",
     CardFormat::AnkiExport,
     "#html:false\n<b>q</b>\t&amp;\n",
     {{"<b>q</b>", "&amp;"}}},
    {"anki_one_text_column", CardFormat::AnkiExport, "#tags column:2\nq\ttag\n", {{"q", ""}}},
    {"anki_crlf_and_blank_lines",
     CardFormat::AnkiExport,
     "#separator:tab\r\n\r\nq\ta\r\n\r\n",
     {{"q", "a"}}},
    {"anki_header_only", CardFormat::AnkiExport, "#separator:tab", {}},
};

// The Anki cases at the same three piece sizes; with one-byte pieces each header line and quoted
// field arrives a byte at a time.
INSTANTIATE_TEST_SUITE_P(Anki, CardReading,
                         ::testing::Combine(::testing::ValuesIn(kAnkiCases),
                                            ::testing::Values(1, 5, kCardFilePiece)));

// A Title: line then an Author: line, each with one tab, at the very start form a KWordQuiz header
// that is skipped, and after it quotes are text; any other order, extra tab or earlier line makes
// them cards. In a tab table, a quoted field counts as quoted only when its inside needs it (a
// tab, a line break or a doubled quote), so "hi" keeps its quotes; in a comma table quotes always
// quote. A comma table keeps one separator for the whole file, and quoted separators do not count.
const ReadCase kTableCases[] = {
    // KWordQuiz's export: its header, fields never quoted, empty rows at the end.
    {"kwordquiz_header_then_unquoted_fields",
     CardFormat::TabSeparated,
     "Title:\tWords, part 1\nAuthor:\t\nsay \"hi\"\t\"hi\"\n\"a\"\"b\t\"x\n\t\n\t\n",
     {{"say \"hi\"", "\"hi\""}, {"\"a\"\"b", "\"x"}}},
    {"kwordquiz_header_in_russian_in_a_csv",
     CardFormat::CommaSeparated,
     "Заголовок:\tСлова, часть 1\r\nАвтор:\tИван\r\nдом\thouse, home\r\n\t\r\n",
     {{"дом", "house, home"}}},
    {"kwordquiz_header_only", CardFormat::TabSeparated, "Title:\t\nAuthor:\t", {}},
    {"title_without_author_is_a_card",
     CardFormat::TabSeparated,
     "Title:\tx\nq\ta\n",
     {{"Title:", "x"}, {"q", "a"}}},
    {"header_in_other_order_is_cards",
     CardFormat::TabSeparated,
     "Author:\tx\nTitle:\ty\n",
     {{"Author:", "x"}, {"Title:", "y"}}},
    {"header_line_with_two_tabs_is_a_card",
     CardFormat::TabSeparated,
     "Title:\tx\ty\nAuthor:\tz\n",
     {{"Title:", "x"}, {"Author:", "z"}}},
    {"header_not_at_the_start_is_cards",
     CardFormat::TabSeparated,
     "\r\nTitle:\tx\r\nAuthor:\ty\r\n",
     {{"Title:", "x"}, {"Author:", "y"}}},
    {"kwordquiz_header_in_a_comma_table_only_with_tabs",
     CardFormat::CommaSeparated,
     "Title:,x\nAuthor:,y\n",
     {{"Title:", "x"}, {"Author:", "y"}}},
    {"tsv_first_two_columns",
     CardFormat::TabSeparated,
     "q\ta\tmore\nq2\ta2",
     {{"q", "a"}, {"q2", "a2"}}},
    {"tsv_one_column_and_blank_lines",
     CardFormat::TabSeparated,
     "\nq\n\n\nr\t\n",
     {{"q", ""}, {"r", ""}}},
    {"tsv_empty_question", CardFormat::TabSeparated, "\ta\n", {{"", "a"}}},
    {"tsv_quoted_tab_line_break_and_quote",
     CardFormat::TabSeparated,
     "\"a\tb\"\t\"c\r\nd\"\"e\"\"\"\r\n",
     {{"a b", "c d\"e\""}}},
    {"tsv_quote_inside_field_is_text",
     CardFormat::TabSeparated,
     "5\" disk\ta\"b\n",
     {{"5\" disk", "a\"b"}}},
    {"tsv_quotes_not_needed_are_text",
     CardFormat::TabSeparated,
     "\"a\"b\t\"hi\"\n\"\"\t\"x\" \"y\"\n",
     {{"\"a\"b", "\"hi\""}, {"\"\"", "\"x\" \"y\""}}},
    {"tsv_quotes_needed_are_quoting",
     CardFormat::TabSeparated,
     "\"a\"\"b\"\t\"x\ty\"z\n\"\"\"\"\t\"\"\"hi\"\n",
     {{"a\"b", "x yz"}, {"\"", "\"hi"}}},
    {"csv_quotes_always_quoting", CardFormat::CommaSeparated, "\"hi\",\"\"\n", {{"hi", ""}}},
    {"tsv_blanks_kept", CardFormat::TabSeparated, "  q  \t a b  \r\n", {{"  q  ", " a b  "}}},
    {"tsv_comma_is_text", CardFormat::TabSeparated, "a,b\tc;d\n", {{"a,b", "c;d"}}},
    {"tsv_lone_cr_is_a_blank", CardFormat::TabSeparated, "a\rb\tc\r\n", {{"a b", "c"}}},
    {"tsv_quoted_cr_before_line_end_kept", CardFormat::TabSeparated, "q\t\"a\r\"\n", {{"q", "a "}}},
    {"csv_comma", CardFormat::CommaSeparated, "a;b,c\nd;e,f\n", {{"a;b", "c"}, {"d;e", "f"}}},
    {"csv_semicolon", CardFormat::CommaSeparated, "a;b\n\"c,d\";e\n", {{"a", "b"}, {"c,d", "e"}}},
    {"csv_tab", CardFormat::CommaSeparated, "a\tb c\nd\te,f\n", {{"a", "b c"}, {"d", "e,f"}}},
    {"csv_quoted_separator_does_not_split",
     CardFormat::CommaSeparated,
     "\"a,b\";c\nd;e\n",
     {{"a,b", "c"}, {"d", "e"}}},
    {"csv_first_record_over_lines", CardFormat::CommaSeparated, "\"a\nb;c\";d\n", {{"a b;c", "d"}}},
    {"csv_one_column", CardFormat::CommaSeparated, "q\nr\n", {{"q", ""}, {"r", ""}}},
    {"csv_no_line_end", CardFormat::CommaSeparated, "q;a", {{"q", "a"}}},
    {"table_empty", CardFormat::CommaSeparated, "", {}},
    // Pieces with and without characters that Windows-1251 lacks, records open across them.
    {"tsv_characters_outside_cp1251_among_cyrillic",
     CardFormat::TabSeparated,
     "Жук\t\"лёд\r\n日\"\nкот\t日本\nпёс\t\"ёж\r\"\nрак\t\"a\"\"б\"\n",
     {{"Жук", "лёд 日"}, {"кот", "日本"}, {"пёс", "ёж "}, {"рак", "a\"б"}}},
    // A quoted field whose lines go in and out of Windows-1251, and the records after it.
    {"csv_quoted_field_of_lines_in_and_out_of_cp1251",
     CardFormat::CommaSeparated,
     "q,a\r\n\"ж\n日\nж\r\n日\nж\",x\r\nкот,пёс\r\n",
     {{"q", "a"}, {"ж 日 ж 日 ж", "x"}, {"кот", "пёс"}}},
};

// The table cases at three piece sizes; the last two keep a quoted record open across pieces while
// the text moves in and out of Windows-1251.
INSTANTIATE_TEST_SUITE_P(Table, CardReading,
                         ::testing::Combine(::testing::ValuesIn(kTableCases),
                                            ::testing::Values(1, 5, kCardFilePiece)));

// A record whose question and answer are both empty, once the reader has cleaned them, is no
// card; one with only an answer is, and a text of blanks is not empty.
const ReadCase kEmptyRecordCases[] = {
    {"tsv_separators_only",
     CardFormat::TabSeparated,
     "q\ta\n\t\n\t\t\t\n\t\tleft out\n\r\n\t\r\n",
     {{"q", "a"}}},
    // In a tab table "" needs no quotes, so it is text.
    {"tsv_quoted_empty_is_text_and_quoted_tab_a_blank",
     CardFormat::TabSeparated,
     "\"\"\t\n\"\t\"\t\n",
     {{"\"\"", ""}, {" ", ""}}},
    {"tsv_answer_only_and_blanks",
     CardFormat::TabSeparated,
     "\tответ\n \t\n\t \n",
     {{"", "ответ"}, {" ", ""}, {"", " "}}},
    {"tsv_line_break_alone_is_a_blank", CardFormat::TabSeparated, "\"\r\n\"\t\n", {{" ", ""}}},
    // Long enough for the widest steps, with empty records among the plain ones.
    {"tsv_swept_records",
     CardFormat::TabSeparated,
     "дом\tкот\n\t\n\tпёс\r\nрак\t\n\t\r\n\n" + std::string(40, 'x') + "\t\r\n\t\t\n\t\n",
     {{"дом", "кот"}, {"", "пёс"}, {"рак", ""}, {std::string(40, 'x'), ""}}},
    {"csv_commas_only",
     CardFormat::CommaSeparated,
     "q,a\n,\n,,\n,answer only\n",
     {{"q", "a"}, {"", "answer only"}}},
    {"csv_semicolons_and_quoted_empties",
     CardFormat::CommaSeparated,
     "q;a\n;\n\"\";\"\"\n;\" \"\n",
     {{"q", "a"}, {"", " "}}},
    {"kvtml_entries_without_text",
     CardFormat::Kvtml,
     kvtml(entry(translation(0, text("")) + translation(1, text(""))) +
           entry(translation(0, "<text/>") + translation(1, "<text/>")) +
           entry(translation(1, text(""))) +
           entry(translation(0, "<comment>c</comment>") + translation(1, text(""))) +
           entry(translation(1, text("только ответ"))) +
           entry(translation(0, "") + translation(1, text(" "))) +
           entry(translation(0, text("<![CDATA[\n]]>")) + translation(1, text("")))),
     {{"", "только ответ"}, {"", " "}, {" ", ""}}},
    {"kvtml_version_1_without_text",
     CardFormat::Kvtml,
     "<kvtml><e><o/><t/></e><e><o></o><t>a</t></e><e><t></t></e></kvtml>",
     {{"", "a"}}},
    {"anki_separators_only",
     CardFormat::AnkiExport,
     "#separator:tab\nq\ta\n\t\n\t\t\n\ta\n",
     {{"q", "a"}, {"", "a"}}},
    {"anki_html_that_is_no_text",
     CardFormat::AnkiExport,
     "#html:true\n<b></b>\t<i></i>\n<br>\t\n\t&amp;\n",
     {{" ", ""}, {"", "&"}}},
    {"anki_other_columns_do_not_count",
     CardFormat::AnkiExport,
     "#tags column:3\n\t\ttag\n\ta\ttag\n",
     {{"", "a"}}},
};

// Emptiness is judged after cleaning and on the two text columns only. "\t\tleft out" gives no
// card, and with html "<b></b>\t<i></i>" gives none either, while "<br>\t" gives a one-blank
// question and is kept.
INSTANTIATE_TEST_SUITE_P(EmptyRecord, CardReading,
                         ::testing::Combine(::testing::ValuesIn(kEmptyRecordCases),
                                            ::testing::Values(1, 5, kCardFilePiece)));

// "Жук" and "лёд" in each encoding.
const ReadCase kEncodingCases[] = {
    {"utf8_without_mark", CardFormat::TabSeparated, "Жук\tлёд\n", {{"Жук", "лёд"}}},
    {"utf8_with_mark", CardFormat::TabSeparated, "\xEF\xBB\xBFЖук\tлёд\n", {{"Жук", "лёд"}}},
    {"utf8_mark_then_bytes_that_are_no_utf8",
     CardFormat::TabSeparated,
     "\xEF\xBB\xBF\xC6\tлёд\xD0\n",
     {{"\uFFFD", "лёд\uFFFD"}}},
    {"utf16le_with_mark",
     CardFormat::TabSeparated,
     "\xFF\xFE\x16\x04\x43\x04\x3A\x04\t\0\x3B\x04\x51\x04\x34\x04\n\0"s,
     {{"Жук", "лёд"}}},
    {"utf16be_with_mark",
     CardFormat::CommaSeparated,
     "\xFE\xFF\x04\x16\x04\x43\x04\x3A\0;\x04\x3B\x04\x51\x04\x34"s,
     {{"Жук", "лёд"}}},
    {"cp1251", CardFormat::TabSeparated, "\xC6\xF3\xEA\t\xEB\xB8\xE4\n", {{"Жук", "лёд"}}},
    {"cp1251_after_much_utf8_like_text",
     CardFormat::AnkiExport,
     "#separator:tab\n" + std::string(300, 'x') + "\ty\n\xC6\xF3\xEA\t\xEB\xB8\xE4\n",
     {{std::string(300, 'x'), "y"}, {"Жук", "лёд"}}},
    // The table reader checks its UTF-8 itself, also in the columns it leaves out.
    {"cp1251_only_in_a_column_left_out",
     CardFormat::TabSeparated,
     "q\ta\tx\n" + std::string(300, 'y') + "\t\xEB\tz\xC6\n",
     {{"q", "a"}, {std::string(300, 'y'), "л"}}},
    {"cp1251_after_much_plain_utf8",
     CardFormat::TabSeparated,
     "Жук\tлёд\r\n" + std::string(300, 'x') + "\ty\r\n\xC6\xF3\xEA\t\xEB\xB8\xE4",
     {{"Р–СѓРє", "Р»С‘Рґ"}, {std::string(300, 'x'), "y"}, {"Жук", "лёд"}}},
    {"kvtml_cp1251_declaration_not_followed",
     CardFormat::Kvtml,
     "<?xml version=\"1.0\" encoding=\"windows-1251\"?><kvtml><entries><entry>"
     "<translation id=\"0\"><text>\xC6\xF3\xEA</text></translation><translation id=\"1\">"
     "<text>\xEB\xB8\xE4</text></translation></entry></entries></kvtml>",
     {{"Жук", "лёд"}}},
    // Read as UTF-8, the instruction's target starts with U+037E, no name character: damage in the
    // first pieces, before the later bytes show that the text is Windows-1251 ("Нѕxml").
    {"kvtml_cp1251_whose_start_is_damaged_as_utf8",
     CardFormat::Kvtml,
     "<?\xCD\xBExml?>\n<kvtml><e><o>\xC6\xF3\xEA</o><t>a</t></e></kvtml>",
     {{"Жук", "a"}}},
    {"kvtml_utf16le",
     CardFormat::Kvtml,
     "\xFF\xFE<\0k\0v\0t\0m\0l\0>\0<\0e\0>\0<\0o\0>\0\x16\x04\x43\x04\x3A\x04<\0/\0o\0>\0"
     "<\0t\0>\0\x3B\x04\x51\x04\x34\x04<\0/\0t\0>\0<\0/\0e\0>\0<\0/\0k\0v\0t\0m\0l\0>\0"s,
     {{"Жук", "лёд"}}},
};

// One encoding holds for the whole file. In cp1251_after_much_plain_utf8, the Windows-1251 bytes
// of the last line make the first line, though valid UTF-8, read as the expected mis-read first
// card. cp1251_after_much_utf8_like_text has only ASCII before them, so nothing earlier changes.
// With one-byte pieces, UTF-16 units and UTF-8 sequences are split too.
INSTANTIATE_TEST_SUITE_P(Encoding, CardReading,
                         ::testing::Combine(::testing::ValuesIn(kEncodingCases),
                                            ::testing::Values(1, 5, kCardFilePiece)));

// Cards of files read one after the other lie in blocks that follow one another: written as a
// dictionary (as the to-learn list is on closing), each block's run of cards ends with it.
TEST(CardFilesReadInTurn, WriteBackAsOneDictionary) {
    // Three reads into one list that starts with no card, with no piece size given.
    CardList list;
    appendCardFile("<kvtml><e><o>кот</o><t>cat</t></e><e><o>пёс</o><t>dog</t></e></kvtml>",
                   CardFormat::Kvtml, list);
    // The quoted answer holds a tab, which the reader turns into a blank, giving "два, три".
    appendCardFile("one\t\"два,\tтри\"\r\nfour\tfive\r\n", CardFormat::TabSeparated, list);
    // A character of four UTF-8 bytes, which Windows-1251 cannot hold, must come through the
    // dictionary as well.
    appendCardFile("😀\tx\n", CardFormat::TabSeparated, list);
    const Cards cards{
        {"кот", "cat"}, {"пёс", "dog"}, {"one", "два, три"}, {"four", "five"}, {"😀", "x"}};
    EXPECT_EQ(cardsOf(list), cards);
    CardList back;
    // dictionaryBytes writes the whole list as a dictionary file, and appendDictionary reads it
    // into a new list. Equal cards show that the cards of all three files survive that one written
    // form, commas and blanks included.
    appendDictionary(dictionaryBytes(list), back);
    EXPECT_EQ(cardsOf(back), cards);
}

// ---------------------------------------------------------------------------------------------
// Damaged files: an error naming the line, and nothing appended.

struct DamageCase {
    const char* name;
    CardFormat format;
    std::string bytes;
    // The 1-based line the error must name; a lone CR, a CR LF and a LF each end one line.
    std::size_t line;
};

void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

// Parameters are a damaged case and the size of the pieces it is handed in.
class DamagedCardFile : public ::testing::TestWithParam<std::tuple<DamageCase, std::size_t>> {};

// The old card is current before the read. After the throw, the list must still hold just that
// card, with row 1 current. So a damaged file adds none of its cards, even those before the
// damage, as in kvtml_tag_mismatch_after_a_card.
TEST_P(DamagedCardFile, ThrowsWithTheLineAndAppendsNothing) {
    const auto& [c, piece] = GetParam();
    CardList list;
    list.appendRow("1", "old", "card");
    list.setCurrentRow(1);
    try {
        appendCardFile(c.bytes, c.format, list, piece);
        // ADD_FAILURE rather than FAIL, so the checks that the list is unchanged still run.
        ADD_FAILURE() << "no error";
    } catch (const CardFormatError& error) {
        EXPECT_EQ(error.line(), c.line);
        EXPECT_FALSE(error.description().empty());
        // The message must be the prefix "строка ", the number, a colon, a blank and the
        // description, so what() and line() agree.
        EXPECT_EQ(std::string(error.what()),
                  "строка " + std::to_string(c.line) + ": " + error.description());
    }
    EXPECT_EQ(cardsOf(list), (Cards{{"old", "card"}}));
    EXPECT_EQ(list.currentRow(), 1);
}

const DamageCase kDamageCases[] = {
    {"kvtml_tag_mismatch_after_a_card", CardFormat::Kvtml,
     kvtml(entry(translation(0, text("q")) + translation(1, text("a"))) +
           "<entry>\n<translation id=\"0\"><text>x</txet>"),
     6},
    {"kvtml_unclosed_document", CardFormat::Kvtml,
     kXml + "<kvtml>\n<entries>\n" + entry(translation(0, text("q")) + translation(1, text("a"))),
     5},
    {"kvtml_root_is_not_kvtml", CardFormat::Kvtml, kXml + "\n<html><body/></html>", 3},
    {"kvtml_empty_root_is_not_kvtml", CardFormat::Kvtml, "<html/>", 1},
    {"kvtml_undefined_entity", CardFormat::Kvtml, "<kvtml>\n&nbsp;</kvtml>", 2},
    // Damage found only at the end of the text is reported on its last line.
    {"kvtml_unclosed_cdata", CardFormat::Kvtml, "<kvtml><![CDATA[\nx\n", 3},
    {"kvtml_junk_after_document", CardFormat::Kvtml, "<kvtml/>\n<kvtml/>", 2},
    {"kvtml_empty", CardFormat::Kvtml, "", 1},
    {"kvtml_own_entity_declared", CardFormat::Kvtml,
     "<!DOCTYPE kvtml [\n<!ENTITY e \"<kvtml/>\">\n]>\n<kvtml>&e;</kvtml>", 2},
    {"kvtml_undefined_entity_in_standalone_document", CardFormat::Kvtml,
     "<?xml version=\"1.0\" standalone=\"yes\"?>\n<!DOCTYPE kvtml SYSTEM \"k.dtd\">\n"
     "<kvtml a=\"&x;\"/>",
     3},
    {"kvtml_attribute_twice", CardFormat::Kvtml, "<kvtml>\n<e a='1' a=\"1\"/></kvtml>", 2},
    {"kvtml_two_dashes_in_comment", CardFormat::Kvtml, "<kvtml>\r\n<!-- a -- b --></kvtml>", 2},
    {"kvtml_xml_declaration_not_first", CardFormat::Kvtml, " <?xml version=\"1.0\"?><kvtml/>", 1},
    {"kvtml_reference_to_no_character", CardFormat::Kvtml, "<kvtml>\r\r&#xFFFE;</kvtml>", 3},
    {"kvtml_cdata_end_in_text", CardFormat::Kvtml, "<kvtml>a\n]]></kvtml>", 2},
    {"kvtml_control_character", CardFormat::Kvtml, "<kvtml>\x01</kvtml>", 1},
    {"kvtml_lt_in_attribute", CardFormat::Kvtml, "<kvtml a='<'/>", 1},
    // A tag the end of the text leaves unclosed is damaged where it starts (as expat says).
    {"kvtml_unclosed_tag_at_end", CardFormat::Kvtml, "<kvtml>\n<e\n", 2},
    {"anki_unclosed_quote", CardFormat::AnkiExport, "#separator:tab\nq\ta\n\"r\ta\nmore\n", 3},
    {"anki_column_not_there", CardFormat::AnkiExport,
     "#separator:tab\n#tags column:4\nq\ta\tt1\tt2\nr\ta\tt\n", 4},
    {"anki_column_not_a_number", CardFormat::AnkiExport, "#separator:tab\n#deck column:x\nq\ta\n",
     2},
    {"anki_column_zero", CardFormat::AnkiExport, "#guid column:0\nq\ta\n", 1},
    {"anki_unknown_separator", CardFormat::AnkiExport, "#separator:Newline\nq\ta\n", 1},
    {"tsv_unclosed_quote", CardFormat::TabSeparated, "q\ta\nr\t\"a\nb\n", 2},
    {"csv_unclosed_quote_in_first_record", CardFormat::CommaSeparated, "\"q,a\n", 1},
};

// Damaged cases at pieces of 1, 7 and kCardFilePiece bytes, so the damage and line ends fall at
// other offsets than in the reading cases.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedCardFile,
                         ::testing::Combine(::testing::ValuesIn(kDamageCases),
                                            ::testing::Values(1, 7, kCardFilePiece)));

} // namespace
} // namespace lexorin::core
