/*
 * Checks plainTextOfHtml against a table of HTML inputs and their expected texts, one run of
 * GivesThePlainText per HtmlCase. Tags and comments vanish, line and block ends become blanks, and
 * valid references decode. References to no character become U+FFFD, and anything unknown or
 * unterminated stays as written.
 */
#include "core/formats/html_text.h"

#include <gtest/gtest.h>

#include <string>

namespace lexorin::core {
namespace {

struct HtmlCase {
    const char* name;
    std::string html;
    std::string text;
};

// gtest prints a failing parameter through this, so only the case name shows rather than the long
// html.
void PrintTo(const HtmlCase& c, std::ostream* os) {
    *os << c.name;
}

class HtmlText : public ::testing::TestWithParam<HtmlCase> {};

TEST_P(HtmlText, GivesThePlainText) {
    // The comparison is exact, so blanks count: "a  b" keeps both.
    EXPECT_EQ(plainTextOfHtml(GetParam().html), GetParam().text);
}

// In "<a <b <c>d <e" a tag runs from the first '<' to the next '>', while the last "<e" has no '>'
// and stays. An unclosed "<!--" is kept as text, yet a later "<b>" is still removed.
INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlText,
    ::testing::Values(
        HtmlCase{"plain", "a  b", "a  b"},
        HtmlCase{"inline_tags_removed", "<b>a</b><i class=\"x\">b</i>", "ab"},
        HtmlCase{"line_breaks", "a<br>b<BR/>c<br />d", "a b c d"},
        HtmlCase{"block_ends", "<div>a</div><p>b</p><ul><li>c</li></ul><h2>d</h2>", "a b c  d "},
        HtmlCase{"comment", "a<!-- <br> -->b", "ab"},
        HtmlCase{"named_references", "&lt;&gt;&amp;&quot;&apos;&nbsp;&mdash;",
                 "<>&\"'\u00a0\u2014"},
        HtmlCase{"numeric_references", "&#1078;&#x436;&#X436;&#65;", "жжжA"},
        HtmlCase{"references_to_no_character", "&#0;&#xD800;&#x110000;&#99999999999;",
                 "\uFFFD\uFFFD\uFFFD\uFFFD"},
        HtmlCase{"unknown_or_unterminated_references_stay", "&foo; &amp &#x; &#12a; &",
                 "&foo; &amp &#x; &#12a; &"},
        HtmlCase{"lone_angle_brackets_stay", "a < b > c <", "a < b > c <"},
        HtmlCase{"tag_without_end_stays", "a <b", "a <b"},
        HtmlCase{"unclosed_comment_stays", "a <!-- b", "a <!-- b"},
        HtmlCase{"unclosed_comment_before_a_tag", "<!-- a <b>c<!--", "<!-- a c<!--"},
        HtmlCase{"one_end_for_many_starts", "<a <b <c>d <e", "d <e"},
        HtmlCase{"reference_longer_than_any_stays", "&" + std::string(40, 'a') + ";&amp;",
                 "&" + std::string(40, 'a') + ";&"}));

} // namespace
} // namespace lexorin::core
