/*
 * Table-driven checks of the card text helpers. isBlankEntry and trimmedEntry treat every code
 * from 0 to 32 as blank at the ends and keep everything else, including blanks inside the text.
 * cleanedEntry and cardEntryText turn memo text with line breaks into a single line. Each case
 * names itself through PrintTo and the suite's name generator, so failures read by name.
 */
#include "core/cards/card_entry.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

namespace lexorin::core {
namespace {

using namespace std::string_literals;

// blank is the expected isBlankEntry result and trimmed the expected trimmedEntry result for text.
struct BlankCase {
    const char* name;
    std::string text;
    bool blank;
    std::string trimmed;
};

void PrintTo(const BlankCase& c, std::ostream* os) {
    *os << c.name;
}

class EntryBlank : public ::testing::TestWithParam<BlankCase> {};

TEST_P(EntryBlank, IsBlankWhenNothingIsLeftOnceTrimmed) {
    // A text is blank exactly when trimming leaves nothing, so the blank and trimmed columns of
    // each case must agree.
    EXPECT_EQ(isBlankEntry(GetParam().text), GetParam().blank);
}

TEST_P(EntryBlank, TrimRemovesCodesUpTo32AtBothEnds) {
    EXPECT_EQ(trimmedEntry(GetParam().text), GetParam().trimmed);
}

// The s suffix keeps the embedded NUL of EveryControlCode; a plain C string would end there,
// losing the trailing space. Code 127 and U+00A0 are above 32, so they count as text.
INSTANTIATE_TEST_SUITE_P(
    Texts, EntryBlank,
    ::testing::Values(BlankCase{"Empty", "", true, ""}, BlankCase{"Spaces", "   ", true, ""},
                      BlankCase{"LineBreaksAndTabs", "\r\n\t\r\n", true, ""},
                      BlankCase{"EveryControlCode", "\x01\x1A\x1F\x00 "s, true, ""},
                      BlankCase{"Word", "  a b  ", false, "a b"},
                      BlankCase{"LeadingTabTrailingLineBreak", "\tвопрос\r\n", false, "вопрос"},
                      BlankCase{"InnerBlanksKept", "a \t\r\n b", false, "a \t\r\n b"},
                      // Code 127 and the no-break space are above 32: they are text.
                      BlankCase{"Delete", "\x7F", false, "\x7F"},
                      BlankCase{"NoBreakSpace", " \u00A0 ", false, "\u00A0"},
                      BlankCase{"CyrillicAtBothEnds", "жё", false, "жё"}),
    [](const auto& info) { return info.param.name; });

// cleaned is the expected cleanedEntry result; card is the expected cardEntryText result, which is
// the cleaned text then trimmed.
struct CleanCase {
    const char* name;
    std::string memo;
    std::string cleaned;
    std::string card;
};

void PrintTo(const CleanCase& c, std::ostream* os) {
    *os << c.name;
}

class EntryCleaning : public ::testing::TestWithParam<CleanCase> {};

TEST_P(EntryCleaning, LeavesNoLineBreak) {
    EXPECT_EQ(cleanedEntry(GetParam().memo), GetParam().cleaned);
}

TEST_P(EntryCleaning, CardTextIsCleanedThenTrimmed) {
    EXPECT_EQ(cardEntryText(GetParam().memo), GetParam().card);
}

// A CR and the one character after it become two blanks, and a lone LF or tab becomes one blank.
// So "a\r\r\nb" gives a, two blanks for the CR pair, one for the LF, then b. A CR at the end gives
// one blank. A multi-byte character after a CR is replaced as one unit. An invalid byte after a CR
// is replaced alone, and the byte after it is kept.
INSTANTIATE_TEST_SUITE_P(
    Texts, EntryCleaning,
    ::testing::Values(
        CleanCase{"Plain", "word", "word", "word"},
        CleanCase{"LineBreakIsTwoBlanks", "a\r\nb", "a  b", "a  b"},
        CleanCase{"TabIsABlank", "a\tb", "a b", "a b"},
        CleanCase{"LineFeedAloneIsABlank", "a\nb", "a b", "a b"},
        CleanCase{"LeadingTabTrailingLineBreak", "\tвопрос\r\n", " вопрос  ", "вопрос"},
        // The character after a CR is passed over, whatever it is.
        CleanCase{"CharacterAfterCrIsABlank", "a\rbc", "a  c", "a  c"},
        CleanCase{"CrAfterCrIsPassedOver", "a\r\r\nb", "a   b", "a   b"},
        CleanCase{"TwoLineBreaks", "a\r\n\r\nb", "a    b", "a    b"},
        CleanCase{"CrAtTheEnd", "a\r", "a ", "a"},
        CleanCase{"MultiByteCharacterAfterCrIsOneBlank", "a\rжb", "a  b", "a  b"},
        CleanCase{"FourByteCharacterAfterCrIsOneBlank", "a\r\xF0\x9F\x98\x80z", "a  z", "a  z"},
        CleanCase{"InvalidByteAfterCrIsOneBlank", "a\r\xFF\xD0z", "a  \xD0z", "a  \xD0z"},
        CleanCase{"OtherCharactersKept", "ж\x01ё", "ж\x01ё", "ж\x01ё"}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace lexorin::core
