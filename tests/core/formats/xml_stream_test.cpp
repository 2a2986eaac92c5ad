// The streaming XML reader at the level of XML: for each text, the elements, attributes and text
// it tells (written as support/xml_event_log.h writes them) or the damage it finds, with the line
// and the byte. Every row is also read by expat, which gives the same but where a row says that
// the two differ by design; and every row reads the same in pieces of any size.
#include "core/formats/card_format_error.h"
#include "core/formats/xml_stream.h"
#include "reference/expat_xml_events.h"
#include "reference/xml_event_log.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace lexorin::core {
namespace {

using namespace std::string_literals;

// What expat makes of a row.
enum class Expat {
    // Expat reads the row as XmlStream does. The test then compares damage and events, and the
    // offset unless XmlStream reports the damage inDeclarations.
    Agrees,
    // Takes the text for well-formed: its document type declaration has declarations of its
    // own, which XmlStream does not read.
    Accepts,
    // Rejects a name that the fifth edition of XML 1.0 allows, and earlier editions do not.
    RejectsName,
};

// One row holds the text and the events told before any damage. When the text is damaged, it also
// holds the message, the line and the byte offset from the start of the text.
struct XmlCase {
    std::string name;
    std::string text;
    // The events, up to the damage when there is damage.
    std::string events;
    // The damage: what XmlStream says, on which line and at which byte; empty when none.
    std::string damage;
    // line and offset are checked only when damage is set; wellFormed leaves them 0.
    std::size_t line = 0;
    std::size_t offset = 0;
    Expat expat = Expat::Agrees;
};

void PrintTo(const XmlCase& c, std::ostream* os) {
    *os << c.name;
}

// A row that must read with no damage.
XmlCase wellFormed(std::string name, std::string text, std::string events,
                   Expat expat = Expat::Agrees) {
    return {std::move(name), std::move(text), std::move(events), {}, 0, 0, expat};
}

// A row that must fail with this damage at this line and offset.
XmlCase damaged(std::string name, std::string text, std::string events, std::string damage,
                std::size_t line, std::size_t offset, Expat expat = Expat::Agrees) {
    return {std::move(name),
            std::move(text),
            std::move(events),
            std::move(damage),
            line,
            offset,
            expat};
}

class XmlStreamEvents : public ::testing::TestWithParam<XmlCase> {};

TEST_P(XmlStreamEvents, WholeTextGivesTheEventsOrTheDamage) {
    const XmlCase& c = GetParam();
    // A piece one byte longer than the text hands it over whole, and it stays above zero for the
    // empty row.
    const XmlEventLog log = xmlStreamEvents(c.text, c.text.size() + 1);
    EXPECT_EQ(log.events, c.events);
    EXPECT_EQ(log.description, c.damage);
    // damaged must agree with whether the row names damage.
    EXPECT_EQ(log.damaged, !c.damage.empty());
    if (log.damaged) {
        EXPECT_EQ(log.line, c.line);
        EXPECT_EQ(log.offset, c.offset);
    }
}

// A file is read in pieces that end anywhere: inside a name, a reference, a CR LF, a character.
TEST_P(XmlStreamEvents, AnyPiecesGiveTheSame) {
    const XmlCase& c = GetParam();
    const XmlEventLog whole = xmlStreamEvents(c.text, c.text.size() + 1);
    // Every piece size from 1 to the text's length is compared with the whole read, which the test
    // above pins to the row. The empty row runs no rounds.
    for (std::size_t piece = 1; piece <= c.text.size(); ++piece) {
        const XmlEventLog log = xmlStreamEvents(c.text, piece);
        EXPECT_EQ(log.events, whole.events) << "pieces of " << piece;
        EXPECT_EQ(log.description, whole.description) << "pieces of " << piece;
        EXPECT_EQ(log.line, whole.line) << "pieces of " << piece;
        EXPECT_EQ(log.offset, whole.offset) << "pieces of " << piece;
    }
}

TEST_P(XmlStreamEvents, ExpatGivesTheSameButWhereTheRowSays) {
    const XmlCase& c = GetParam();
    const XmlEventLog reference = expatXmlEvents(c.text, c.text.size() + 1);
    switch (c.expat) {
    // With declarations in the subset, expat reads the text as well-formed, so only that is
    // checked.
    case Expat::Accepts:
        EXPECT_FALSE(reference.damaged) << reference.description;
        return;
    case Expat::RejectsName: {
        EXPECT_TRUE(reference.damaged);
        // withNamesBothEditionsTake rewrites the names, and EXPECT_NE makes sure it changed
        // something. On the rewritten text both readers must then tell the same events.
        const std::string taken = withNamesBothEditionsTake(c.text);
        EXPECT_NE(taken, c.text);
        EXPECT_EQ(expatXmlEvents(taken, taken.size()).events,
                  xmlStreamEvents(taken, taken.size()).events);
        return;
    }
    case Expat::Agrees:
        break;
    }
    // ASSERT stops here if the two readers disagree on damage, before the events are compared.
    ASSERT_EQ(reference.damaged, !c.damage.empty()) << reference.description;
    if (!reference.damaged) {
        EXPECT_EQ(reference.events, c.events);
        return;
    }
    // Before damage, one may tell some text that the other does not.
    const std::string& shorter =
        c.events.size() < reference.events.size() ? c.events : reference.events;
    const std::string& longer =
        c.events.size() < reference.events.size() ? reference.events : c.events;
    EXPECT_TRUE(longer.starts_with(shorter)) << reference.events;
    const XmlEventLog ours = xmlStreamEvents(c.text, c.text.size() + 1);
    // Offsets are compared only when XmlStream does not report the damage inDeclarations.
    if (!ours.inDeclarations)
        EXPECT_EQ(reference.offset, c.offset) << reference.description;
}

// The shortest declaration, version only, which several rows put before their text.
const std::string kDecl = "<?xml version=\"1.0\"?>";

INSTANTIATE_TEST_SUITE_P(
    Entities, XmlStreamEvents,
    ::testing::Values(
        wellFormed("predefined_five", "<a>&lt;&gt;&amp;&quot;&apos;</a>",
                   "<a>&lt;&gt;&amp;\"'</a>"),
        wellFormed("predefined_in_value", "<a v='&lt;&amp;&quot;&apos;&gt;'/>",
                   "<a v='&lt;&amp;\"&apos;&gt;'></a>"),
        damaged("undefined_in_text", "<a>\n&nbsp;</a>", "<a>\n", "неизвестная сущность", 2, 4),
        // In a value, at the tag (as expat says).
        damaged("undefined_in_value", "<a>\n<b v='&x;'/></a>", "<a>\n", "неизвестная сущность", 2,
                4),
        damaged("case_matters", "<a>&LT;</a>", "<a>", "неизвестная сущность", 1, 3),
        // With an external subset that is not read, an entity may be declared there: the
        // reference stands for nothing.
        wellFormed("undefined_with_external_subset",
                   "<!DOCTYPE a SYSTEM 'a.dtd'><a v='1&x;2'>&nbsp;x</a>", "<a v='12'>x</a>"),
        damaged("undefined_in_standalone_document",
                "<?xml version='1.0' standalone='yes'?><!DOCTYPE a SYSTEM 'a.dtd'><a>&x;</a>",
                "<a>", "неизвестная сущность", 1, 68),
        damaged("reference_without_semicolon", "<a>&amp x</a>", "<a>", "недопустимый знак в XML", 1,
                7),
        damaged("reference_without_name", "<a>&;</a>", "<a>", "недопустимый знак в XML", 1, 4),
        damaged("ampersand_alone_in_value", "<a v='a & b'/>", "", "недопустимый знак в XML", 1, 9),
        damaged("reference_cut_by_the_end", "<a>&am", "<a>", "документ обрывается посреди разметки",
                1, 3)),
    [](const auto& info) { return info.param.name; });

// A reference to a character not allowed is damage at its "&": 3 in text, 7 in "<a
// v='x&#55296;'/>". This holds even with twenty digits, a number too large to hold. Bad syntax is
// damage at the first wrong byte: the ";" at 5 with no digits, the "a" at 6 in a decimal
// reference, the "X" at 5. A CR from a reference is kept, and the log shows it as &#13;, apart
// from line ends, which become LF.
INSTANTIATE_TEST_SUITE_P(
    CharacterReferences, XmlStreamEvents,
    ::testing::Values(
        wellFormed("decimal", "<a>&#1078;&#65;</a>", "<a>жA</a>"),
        wellFormed("hex_of_either_case", "<a>&#x436;&#x4a;&#x4A;</a>", "<a>жJJ</a>"),
        wellFormed("beyond_the_basic_plane", "<a>&#x1F600;&#1114111;</a>",
                   "<a>\U0001F600\U0010FFFF</a>"),
        wellFormed("line_ends_and_tab_kept_in_text", "<a>&#13;&#10;&#9;</a>", "<a>&#13;\n\t</a>"),
        // In a value a reference to a line end or a tab is that character, not a blank.
        wellFormed("line_ends_and_tab_kept_in_value", "<a v='&#13;&#10;&#9;'/>",
                   "<a v='&#13;\n\t'></a>"),
        damaged("nul", "<a>&#0;</a>", "<a>", "ссылка на недопустимый знак", 1, 3),
        damaged("control_character", "<a>\n&#x1;</a>", "<a>\n", "ссылка на недопустимый знак", 2,
                4),
        damaged("surrogate", "<a>&#xD800;</a>", "<a>", "ссылка на недопустимый знак", 1, 3),
        damaged("no_character_fffe", "<a>&#xFFFE;</a>", "<a>", "ссылка на недопустимый знак", 1, 3),
        damaged("out_of_range", "<a>&#x110000;</a>", "<a>", "ссылка на недопустимый знак", 1, 3),
        damaged("far_out_of_range", "<a>&#99999999999999999999;</a>", "<a>",
                "ссылка на недопустимый знак", 1, 3),
        damaged("out_of_range_in_value", "<a v='x&#55296;'/>", "", "ссылка на недопустимый знак", 1,
                7),
        damaged("no_digits", "<a>&#;</a>", "<a>", "недопустимый знак в XML", 1, 5),
        damaged("hex_digit_in_decimal", "<a>&#1a;</a>", "<a>", "недопустимый знак в XML", 1, 6),
        damaged("capital_x", "<a>&#X41;</a>", "<a>", "недопустимый знак в XML", 1, 5)),
    [](const auto& info) { return info.param.name; });

// A section ends at its first "]]>": in brackets_inside the first section holds "]]]" and the
// second "]>", logged "]]]]&gt;". A CR LF or lone CR inside becomes LF. A section not closed is
// damage at the text's end (15), but at 13, the first "]", when the text ends in brackets. A
// misspelt keyword is damage at its first wrong byte (10). "]]>" in text is damage at its ">" (6),
// after the text before it is told.
INSTANTIATE_TEST_SUITE_P(
    Cdata, XmlStreamEvents,
    ::testing::Values(
        wellFormed("markup_is_text", "<a>x<![CDATA[<b>&amp;]]>y</a>",
                   "<a>x&lt;b&gt;&amp;amp;y</a>"),
        wellFormed("brackets_inside", "<a><![CDATA[]]]]]><![CDATA[]>]]></a>", "<a>]]]]&gt;</a>"),
        wellFormed("line_ends_are_lf", "<a><![CDATA[1\r\n2\r3\n]]></a>", "<a>1\n2\n3\n</a>"),
        wellFormed("empty", "<a><![CDATA[]]></a>", "<a></a>"),
        damaged("control_character", "<a><![CDATA[x\x01]]></a>", "<a>x", "недопустимый знак в XML",
                1, 13),
        damaged("not_closed", "<a><![CDATA[x\ny", "<a>x\ny",
                "раздел CDATA не закрыт до конца документа", 2, 15),
        damaged("not_closed_after_brackets", "<a><![CDATA[x]]", "<a>x]]",
                "раздел CDATA не закрыт до конца документа", 1, 13),
        damaged("outside_the_element", "<![CDATA[x]]><a/>", "", "ошибка в записи XML", 1, 0),
        damaged("misspelt", "<a><![CDATX[x]]></a>", "<a>", "ошибка в записи XML", 1, 10),
        damaged("end_in_text", "<a>x]]>y</a>", "<a>x", "«]]>» в тексте", 1, 6)),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Comments, XmlStreamEvents,
    ::testing::Values(
        wellFormed("anywhere", "<!-- a --><a>x<!-- <b> & -->y</a><!---->", "<a>xy</a>"),
        wellFormed("single_dashes_inside", "<a><!-- a-b - c --></a>", "<a></a>"),
        damaged("two_dashes_inside", "<a>\r\n<!-- a -- b --></a>", "<a>\n",
                "два дефиса подряд в комментарии", 2, 14),
        damaged("dash_before_the_end", "<a><!-- a ---></a>", "<a>",
                "два дефиса подряд в комментарии", 1, 12),
        damaged("control_character", "<a><!-- \x02 --></a>", "<a>", "недопустимый знак в XML", 1,
                8),
        damaged("one_dash_to_open", "<a><!- x --></a>", "<a>", "ошибка в записи XML", 1, 6),
        damaged("not_closed", "<a>\n<!-- x", "<a>\n", "документ обрывается посреди разметки", 2,
                4)),
    [](const auto& info) { return info.param.name; });

// Instructions are dropped wherever they stand, and a target that only starts with "xml" is
// allowed. A target must be followed by a blank or "?>", so ";" at 6 and the "x" at 7 after a lone
// "?" are damage. A missing target is damage at the blank at 5. "XML" is damage after it is read,
// at 8. An instruction not closed is damage at its "<" (3).
INSTANTIATE_TEST_SUITE_P(
    ProcessingInstructions, XmlStreamEvents,
    ::testing::Values(
        wellFormed("anywhere", "<?p x?><a><?q <b>&?></a><?r?>", "<a></a>"),
        wellFormed("target_starting_with_xml", "<?xml-stylesheet href='s'?><a/>", "<a></a>"),
        damaged("no_blank_after_target", "<a><?p;x?></a>", "<a>", "ошибка в записи XML", 1, 6),
        damaged("question_mark_after_target", "<a><?p?x ?></a>", "<a>", "ошибка в записи XML", 1,
                7),
        damaged("no_target", "<a><? x?></a>", "<a>", "недопустимый знак в XML", 1, 5),
        damaged("target_xml_in_capitals", "<a><?XML x?></a>", "<a>",
                "имя инструкции «XML» зарезервировано", 1, 8),
        damaged("control_character", "<a><?p \x1B?></a>", "<a>", "недопустимый знак в XML", 1, 7),
        damaged("not_closed", "<a><?p x", "<a>", "документ обрывается посреди разметки", 1, 3)),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    XmlDeclaration, XmlStreamEvents,
    ::testing::Values(
        wellFormed("version_only", kDecl + "<a/>", "<a></a>"),
        wellFormed("all_three",
                   "<?xml version='1.0' encoding=\"windows-1251\" standalone='no' ?><a/>",
                   "<a></a>"),
        wellFormed("after_a_byte_order_mark", "\xEF\xBB\xBF" + kDecl + "<a/>", "<a></a>"),
        wellFormed("encoding_not_followed", "<?xml version='1.0' encoding='UTF-16'?><a>ж</a>",
                   "<a>ж</a>"),
        damaged("not_at_the_start", " " + kDecl + "<a/>", "", "объявление XML не в начале файла", 1,
                1),
        damaged("inside_the_element", "<a>" + kDecl + "</a>", "<a>",
                "объявление XML не в начале файла", 1, 3),
        damaged("no_version", "<?xml encoding='UTF-8'?><a/>", "", "ошибка в объявлении XML", 1, 6),
        damaged("order_changed", "<?xml version='1.0' standalone='no' encoding='UTF-8'?><a/>", "",
                "ошибка в объявлении XML", 1, 36),
        damaged("standalone_neither_yes_nor_no", "<?xml version='1.0' standalone='maybe'?><a/>", "",
                "ошибка в объявлении XML", 1, 32),
        damaged("encoding_not_a_name", "<?xml version='1.0' encoding='8bit'?><a/>", "",
                "ошибка в объявлении XML", 1, 30),
        damaged("value_not_quoted", "<?xml version=1.0?><a/>", "", "ошибка в объявлении XML", 1,
                14),
        damaged("no_blank_between", "<?xml version='1.0'encoding='UTF-8'?><a/>", "",
                "ошибка в объявлении XML", 1, 19),
        damaged("line_break_in_it", "<?xml version='1.0'\n\n x='1'?><a/>", "",
                "ошибка в объявлении XML", 3, 22)),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Attributes, XmlStreamEvents,
    ::testing::Values(
        wellFormed("both_quotes", "<a x='1' y=\"2\" z = '3'/>", "<a x='1' y='2' z='3'></a>"),
        wellFormed("other_quote_inside", "<a x='\"' y=\"'\"/>", "<a x='\"' y='&apos;'></a>"),
        wellFormed("greater_than_inside", "<a x='>'/>", "<a x='&gt;'></a>"),
        wellFormed("empty_value", "<a x=''/>", "<a x=''></a>"),
        wellFormed("on_an_end_tag_with_blanks", "<a x='1'></a \n>", "<a x='1'></a>"),
        // Line ends and tabs are blanks, each CR LF one; blanks are kept as they are.
        wellFormed("value_normalized", "<a x=' 1\t2\n3\r\n4\r5  '/>", "<a x=' 1 2 3 4 5  '></a>"),
        damaged("repeated", "<a>\n<e a='1' b='2' a=\"1\"/></a>", "<a>\n", "атрибут «a» повторяется",
                2, 19),
        damaged("repeated_among_many",
                "<a a1='' a2='' a3='' a4='' a5='' a6='' a7='' a8='' a9='' b1='' b2='' b3='' b4='' "
                "b5='' b6='' b7='' b8='' b9='' a5='' a1=''/>",
                "", "атрибут «a5» повторяется", 1, 111),
        damaged("less_than_inside", "<a x='<'/>", "", "недопустимый знак в XML", 1, 6),
        damaged("not_quoted", "<a x=1/>", "", "ошибка в записи XML", 1, 5),
        damaged("no_value", "<a x/>", "", "ошибка в записи XML", 1, 4),
        damaged("no_blank_between", "<a x='1'y='2'/>", "", "ошибка в записи XML", 1, 8),
        damaged("control_character_in_value", "<a x='\x7F\x08'/>", "", "недопустимый знак в XML", 1,
                7),
        // The whole tag is read before what its references stand for.
        damaged("undefined_entity_before_a_broken_tag", "<a x='&e;' y='<'/>", "",
                "недопустимый знак в XML", 1, 14),
        damaged("not_closed", "<a x='1' y='2", "", "документ обрывается посреди разметки", 1, 0)),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    TextAndBlanks, XmlStreamEvents,
    ::testing::Values(
        // Line ends are LF; blanks are text inside the element and nothing outside it.
        wellFormed("line_ends_are_lf", " \r\n<a> 1\r\n2\r3\n\t</a>\r\n ", "<a> 1\n2\n3\n\t</a>"),
        wellFormed("blank_elements_keep_their_blanks", "<a> <b>  </b>\n</a>",
                   "<a> <b>  </b>\n</a>"),
        wellFormed("greater_than_and_brackets", "<a>a>b]c]]d</a>", "<a>a&gt;b]c]]d</a>"),
        wellFormed("byte_order_mark_is_no_text", "\xEF\xBB\xBF<a>\xEF\xBB\xBF</a>",
                   "<a>\xEF\xBB\xBF</a>"),
        damaged("control_character", "<a>x\x0Cy</a>", "<a>x", "недопустимый знак в XML", 1, 4),
        damaged("no_character_ffff", "<a>x\xEF\xBF\xBF</a>", "<a>x", "недопустимый знак в XML", 1,
                4),
        damaged("nul", "<a>x\0</a>"s, "<a>x", "недопустимый знак в XML", 1, 4),
        damaged("text_before_the_element", "x<a/>", "", "текст до начала документа", 1, 0),
        damaged("text_after_the_element", "<a/>\nx", "<a></a>", "текст после конца документа", 2,
                5),
        damaged("reference_after_the_element", "<a/>&amp;", "<a></a>",
                "текст после конца документа", 1, 4)),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Tags, XmlStreamEvents,
    ::testing::Values(
        wellFormed("nested_and_empty", "<a><b/><c><d></d></c></a>", "<a><b></b><c><d></d></c></a>"),
        wellFormed("names_with_colons_digits_dots", "<a:b x.1-y='1'><_c/></a:b>",
                   "<a:b x.1-y='1'><_c></_c></a:b>"),
        damaged("end_tag_of_another", "<a><b>\n</a></b>", "<a><b>\n",
                "закрывающий тег не совпадает с открывающим", 2, 9),
        damaged("end_tag_without_start", "<a></a></b>", "<a></a>", "ошибка в записи XML", 1, 8),
        damaged("element_not_closed", "<a><b></b>\nx", "<a><b></b>\nx",
                "документ обрывается: элемент «a» не закрыт", 2, 12),
        damaged("element_not_closed_after_cr", "<a>x\r", "<a>x\n",
                "документ обрывается: элемент «a» не закрыт", 1, 4),
        damaged("tag_not_closed", "<a>\n<e\n", "<a>\n", "документ обрывается посреди разметки", 2,
                4),
        damaged("end_tag_not_closed", "<a></a", "<a>", "документ обрывается посреди разметки", 1,
                3),
        damaged("name_starts_with_a_digit", "<a><1/></a>", "<a>", "недопустимый знак в XML", 1, 4),
        damaged("blank_before_the_name", "<a>< b/></a>", "<a>", "недопустимый знак в XML", 1, 4),
        damaged("slash_not_before_the_end", "<a/ >", "", "ошибка в записи XML", 1, 3),
        damaged("junk_in_an_end_tag", "<a></a x>", "<a>", "ошибка в записи XML", 1, 7),
        damaged("second_element", "<a/><b/>", "<a></a>", "текст после конца документа", 1, 4),
        damaged("no_element", "<!-- x -->\n", "", "в документе нет ни одного элемента", 2, 11),
        damaged("empty", "", "", "в документе нет ни одного элемента", 1, 0)),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    DocumentType, XmlStreamEvents,
    ::testing::Values(
        wellFormed("name_only", "<!DOCTYPE a><a/>", "<a></a>"),
        wellFormed("system", kDecl + "\n<!DOCTYPE kvtml SYSTEM \"kvoctrain.dtd\">\n<a/>",
                   "<a></a>"),
        wellFormed("public", "<!DOCTYPE a PUBLIC '-//A//DTD x 1.0//EN' 'http://x/a.dtd' ><a/>",
                   "<a></a>"),
        wellFormed("subset_of_comments_and_instructions", "<!DOCTYPE a [ <!-- x --> <?p y?> ]><a/>",
                   "<a></a>"),
        damaged("subset_with_declarations", "<!DOCTYPE a [\n<!ENTITY e 'x'>\n]><a>&e;</a>", "",
                std::string(kXmlOwnDeclarations), 2, 14, Expat::Accepts),
        damaged("twice", "<!DOCTYPE a><!DOCTYPE a><a/>", "", "объявление DOCTYPE не на месте", 1,
                12),
        damaged("after_the_element", "<a/><!DOCTYPE a>", "<a></a>",
                "объявление DOCTYPE не на месте", 1, 4),
        damaged("inside_the_element", "<a><!DOCTYPE a></a>", "<a>", "ошибка в записи XML", 1, 5),
        damaged("other_declaration_outside", "<!ELEMENT a ANY><a/>", "", "ошибка в записи XML", 1,
                0),
        damaged("public_id_character", "<!DOCTYPE a PUBLIC 'a{b' 'a.dtd'><a/>", "",
                "недопустимый знак в публичном идентификаторе", 1, 21),
        damaged("no_system_literal_after_public", "<!DOCTYPE a PUBLIC 'p'><a/>", "",
                "ошибка в записи XML", 1, 22),
        damaged("keyword_not_known", "<!DOCTYPE a LOCAL 'a.dtd'><a/>", "", "ошибка в записи XML", 1,
                12),
        damaged("not_closed", "<!DOCTYPE a SYSTEM 'a.dtd'", "",
                "документ обрывается посреди разметки", 1, 26)),
    [](const auto& info) { return info.param.name; });

// Names may be Cyrillic and may hold a combining mark after their first character, but not as it
// (damage at 1). A middle dot at the start of an attribute name is damage at 3. A symbol after "a"
// gives "ошибка в записи XML" at 2 rather than "недопустимый знак в XML".
INSTANTIATE_TEST_SUITE_P(
    Names, XmlStreamEvents,
    ::testing::Values(
        wellFormed("cyrillic", "<слово ключ='1'>x</слово>", "<слово ключ='1'>x</слово>"),
        wellFormed("combining_mark_after_the_start", "<a\xCC\x81/>", "<a\xCC\x81></a\xCC\x81>"),
        // The fifth edition of XML 1.0 allows more characters in names than the ones before it,
        // which expat follows.
        wellFormed("newer_letters", "<\xD4\x80/>", "<\xD4\x80></\xD4\x80>", Expat::RejectsName),
        wellFormed("beyond_the_basic_plane", "<a \U00010000='1'/>", "<a \U00010000='1'></a>",
                   Expat::RejectsName),
        damaged("combining_mark_at_the_start", "<\xCC\x81/>", "", "недопустимый знак в XML", 1, 1),
        damaged("symbol", "<a\xC3\x97/>", "", "ошибка в записи XML", 1, 2),
        damaged("middle_dot_at_the_start", "<a \xC2\xB7='1'/>", "", "недопустимый знак в XML", 1,
                3)),
    [](const auto& info) { return info.param.name; });

// An element the handler does not take makes the document one not read, damaged at the element.
class RejectingHandler final : public XmlHandler {
    // An element named "bad" throws XmlRejection with the handler's message; other elements, and
    // all text, are ignored.
    void startElement(std::string_view name, const std::vector<XmlAttribute>&) override {
        if (name == "bad")
            throw XmlRejection("не тот элемент");
    }
    void endElement(std::string_view) override {}
    void text(std::string_view) override {}
};

TEST(XmlStreamRejection, HandlerRejectingAnElementIsDamageAtIt) {
    RejectingHandler handler;
    XmlStream stream(handler);
    try {
        stream.read("<a>\n  <bad/></a>");
        stream.end();
        // Reached only if neither read nor end throws.
        FAIL() << "no damage";
    } catch (const CardFormatError& error) {
        EXPECT_EQ(error.line(), 2U);
        EXPECT_EQ(error.description(), "не тот элемент");
        EXPECT_EQ(stream.damageOffset(), 6U);
    }
}

} // namespace
} // namespace lexorin::core
