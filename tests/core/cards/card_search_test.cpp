// Finding a card ignoring case: the case folding it rests on (checked against ICU, the Unicode
// reference, for every code point), texts found or not in either encoding, the walk through a
// list (next, previous, round the ends, which side), and the same finds on random lists against a
// plain reference that lowercases each decoded text with a small table of its own.
#include "core/cards/card_list.h"
#include "core/cards/card_search.h"
#include "core/formats/dictionary.h"
#include "core/text/case_folding.h"
#include "core/text/cp1251.h"
#include "core/text/simd.h"
#include "core/text/utf8_char.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <numeric>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace lexorin::core {

void PrintTo(const CardMatch& m, std::ostream* os) {
    *os << "row " << m.row << (m.column == Column::Question ? " question" : " answer");
}

namespace {

using namespace std::string_literals;

// ---- Case folding

struct FoldCase {
    char32_t c;
    char32_t folded;
};

class CaseFolding : public ::testing::TestWithParam<FoldCase> {};

TEST_P(CaseFolding, FoldsToItsOneFoldedForm) {
    EXPECT_EQ(foldCase(GetParam().c), GetParam().folded);
}

INSTANTIATE_TEST_SUITE_P(
    CodePoints, CaseFolding,
    ::testing::Values(FoldCase{U'A', U'a'}, FoldCase{U'z', U'z'}, FoldCase{U'1', U'1'},
                      FoldCase{U'Д', U'д'}, FoldCase{U'д', U'д'}, FoldCase{U'Я', U'я'},
                      FoldCase{U'Ё', U'ё'}, FoldCase{U'ё', U'ё'}, FoldCase{U'Ї', U'ї'},
                      FoldCase{U'Ґ', U'ґ'}, FoldCase{U'Ў', U'ў'}, FoldCase{U'Ђ', U'ђ'},
                      FoldCase{U'\u1C81', U'д'}, // Cyrillic small letter long-legged de
                      FoldCase{U'\u212A', U'k'}, // Kelvin sign
                      FoldCase{U'\u017F', U's'}, // long s
                      FoldCase{U'\u00B5', U'μ'}, // micro sign
                      FoldCase{U'Σ', U'σ'}, FoldCase{U'ς', U'σ'},
                      FoldCase{U'\u01C5', U'\u01C6'}, // title case dz with caron
                      FoldCase{U'\u1E9E', U'ß'}, FoldCase{U'ß', U'ß'},
                      FoldCase{U'\U00010400', U'\U00010428'}, // Deseret
                      FoldCase{U'\u0130', U'\u0130'},         // only a full or Turkic folding
                      FoldCase{U'\uFFFF', U'\uFFFF'}, FoldCase{0x110000, 0x110000}));

// The table agrees with ICU's simple folding on every code point the Unicode version of the
// table assigns (a newer ICU may know characters that it does not).
TEST(CaseFoldingTable, AgreesWithIcuOnEveryAssignedCodePoint) {
    int checked = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        UVersionInfo age;
        u_charAge(static_cast<UChar32>(c), age);
        if (age[0] == 0 || age[0] > 15)
            continue;
        ASSERT_EQ(foldCase(c),
                  static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT)))
            << std::hex << "U+" << static_cast<unsigned>(c);
        ++checked;
    }
    EXPECT_GT(checked, 140000);
}

// Every code point is among the variants of its folded form, and every variant folds to it.
TEST(CaseVariants, HoldExactlyTheCodePointsThatFoldAlike) {
    std::map<char32_t, std::vector<char32_t>> byFold;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (foldCase(c) != c)
            byFold[foldCase(c)].push_back(c);
    }
    for (auto& [folded, others] : byFold) {
        others.push_back(folded);
        std::sort(others.begin(), others.end());
        ASSERT_EQ(caseVariants(folded), others) << std::hex << static_cast<unsigned>(folded);
    }
    EXPECT_EQ(caseVariants(U'1'), std::vector<char32_t>{U'1'});
    EXPECT_EQ(caseVariants(U'k'), (std::vector<char32_t>{U'K', U'k', U'\u212A'}));
    EXPECT_TRUE(caseVariants(U'Д').empty());
}

// ---- Texts

std::string cp1251(const std::string& utf8) {
    std::string out;
    EXPECT_TRUE(appendUtf8AsCp1251(utf8, out)) << utf8;
    return out;
}

struct TextCase {
    const char* name;
    std::string wanted;
    std::string text; // UTF-8
    bool found;
    bool inCp1251 = true; // the same finding holds for the text in Windows-1251
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class TextSearch : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextSearch, FindsTheTextIgnoringCase) {
    const TextCase& c = GetParam();
    const CardSearch search(c.wanted);
    EXPECT_EQ(search.foundIn(c.text, TextEncoding::Utf8), c.found);
    if (c.inCp1251 && fitsCp1251(c.text)) {
        EXPECT_EQ(search.foundIn(cp1251(c.text), TextEncoding::Cp1251), c.found);
    }
}

// Texts longer than sixteen bytes, so that matches lie in the middle, at the seams and at the
// end of what is looked at sixteen places at a time.
const std::string kLong = "0123456789abcdefghijklmnopqrstuv";

INSTANTIATE_TEST_SUITE_P(
    Texts, TextSearch,
    ::testing::Values(
        TextCase{"capitalsFindSmall", "ДОМ", "дом", true},
        TextCase{"smallFindCapitals", "дом", "ДОМ", true},
        TextCase{"mixedCase", "дОм", "Домик", true}, TextCase{"insideAWord", "ОМИ", "домик", true},
        TextCase{"yoPairs", "ёлка", "ЁЛКА", true}, TextCase{"yoIsNotYe", "елка", "ёлка", false},
        TextCase{"latin", "HELLO", "say hello there", true},
        TextCase{"ukrainian", "ЇЖАК", "їжак", true},
        TextCase{"beginningOfAWord", "кот", "котенок", true},
        TextCase{"absent", "собака", "кошка", false},
        TextCase{"longerThanText", "домик", "дом", false}, TextCase{"oneLetter", "Я", "я", true},
        TextCase{"oneLatinLetter", "q", "Q", true},
        TextCase{"emptyTextFindsNothing", "", "дом", false},
        TextCase{"emptyCell", "дом", "", false}, TextCase{"atTheEnd", "ВУХ", kLong + "двух", true},
        TextCase{"oneLetterAtTheEnd", "Х", kLong + "х", true},
        TextCase{"acrossTheSixteenth", "ghij", kLong, true},
        TextCase{"atTheSixteenth", "qrs", kLong, true}, TextCase{"lastByteOnly", "V", kLong, true},
        TextCase{"lastTwoBytes", "UV", kLong, true},
        TextCase{"missingAfterLong", "VW", kLong, false}, TextCase{"shortText", "Б", "аб", true},
        TextCase{"microSignIsMu", "μ", "5 \u00B5m", true},
        TextCase{"muFindsMicroSign", "Μ", "\u00B5", true},
        TextCase{"kelvinSign", "K", "4\u212A", true, false},
        TextCase{"kelvinSignFindsK", "\u212A", "kilo", true},
        TextCase{"longS", "S", "\u017F", true, false},
        TextCase{"longLeggedDe", "дом", "\u1C81ом", true, false},
        TextCase{"longLeggedDeInTheMiddle", "одо", "\u1C82д\u1C82", true, false},
        TextCase{"sharpSCapital", "ß", "STRA\u1E9EE", true, false},
        TextCase{"simpleFoldingKeepsSharpS", "SS", "straße", false, false},
        TextCase{"sigmas", "ΣΟΣ", "σος", true, false},
        TextCase{"deseret", "\U00010400", "x\U00010428y", true, false},
        TextCase{"notAWordBreakRule", "a b", "A  B", false},
        TextCase{"punctuation", "№ 5", "дом № 5", true},
        TextCase{"strayByteIsACharacterOfItsOwn", "дом", "\xD0дом", true, false},
        TextCase{"strayBytesMatchNothing", "\xFF", "\xFF", false, false},
        TextCase{"cutSequenceBeforeAMatch", "ab",
                 "\xE2\x82"
                 "ab",
                 true, false},
        TextCase{"wantedNotWellFormed", "д\xD0", "д\xD0", false, false}));

// Windows-1251 bytes that are not letters read as their own characters.
TEST(TextSearchCp1251, ReadsEachByteAsTheCodePageSays) {
    EXPECT_TRUE(CardSearch("—").foundIn("a\x97"
                                        "b",
                                        TextEncoding::Cp1251));
    EXPECT_TRUE(CardSearch("Ё").foundIn("\xB8", TextEncoding::Cp1251));
    EXPECT_FALSE(CardSearch("Ё").foundIn("\xC5", TextEncoding::Cp1251)); // Е
    EXPECT_EQ(CardSearch("ДОМ").firstMatch("\xF2\xE0\xEC \xE4\xEE\xEC", TextEncoding::Cp1251), 4u);
}

// ---- Through a list

// A list of cards from (question, answer) pairs, as texts of the list's own.
CardList listOf(const std::vector<std::pair<std::string, std::string>>& cards) {
    CardList list;
    for (const auto& [question, answer] : cards)
        list.appendRow(std::to_string(list.rowCount()), question, answer);
    return list;
}

const std::vector<std::pair<std::string, std::string>> kCards = {
    {"кот", "cat"},          // 1
    {"собака", "dog"},       // 2
    {"Дом", "house"},        // 3
    {"мышь", "mouse"},       // 4
    {"котёнок", "kitten"},   // 5
    {"house", "дом"},        // 6
    {"дом и сад", "garden"}, // 7
    {"сад", "сад и огород"}, // 8
};

struct WalkCase {
    const char* name;
    std::string wanted;
    int from;
    SearchDirection direction;
    std::optional<CardMatch> expected;
};

void PrintTo(const WalkCase& c, std::ostream* os) {
    *os << c.name;
}

class ListWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(ListWalk, FindsTheNextCardInItsDirection) {
    const WalkCase& c = GetParam();
    for (const bool inFile : {false, true}) {
        CardList list;
        if (inFile) {
            // The same cards read from a Windows-1251 file, as the program keeps them.
            std::string bytes;
            for (const auto& [question, answer] : kCards)
                bytes += cp1251(question) + "\r\n" + cp1251(answer) + "\r\n";
            appendDictionary(bytes, list);
        } else {
            list = listOf(kCards);
        }
        EXPECT_EQ(CardSearch(c.wanted).find(list, c.from, c.direction), c.expected)
            << (inFile ? "file" : "own texts");
    }
}

constexpr auto kForward = SearchDirection::Forward;
constexpr auto kBackward = SearchDirection::Backward;
constexpr auto kQ = Column::Question;
constexpr auto kA = Column::Answer;

INSTANTIATE_TEST_SUITE_P(
    Cards, ListWalk,
    ::testing::Values(
        WalkCase{"fromTheCurrentRowItself", "дом", 3, kForward, CardMatch{3, kQ}},
        WalkCase{"nextAfterTheCurrentRow", "дом", 4, kForward, CardMatch{6, kA}},
        WalkCase{"questionBeforeAnswer", "house", 6, kForward, CardMatch{6, kQ}},
        WalkCase{"answerWhenOnlyItHolds", "CAT", 1, kForward, CardMatch{1, kA}},
        WalkCase{"wrapsRoundToAnEarlierCard", "мышь", 5, kForward, CardMatch{4, kQ}},
        WalkCase{"previousNamesTheQuestionWhenBothHold", "САД", 8, kBackward, CardMatch{8, kQ}},
        WalkCase{"wrapsPastTheLast", "кот", 6, kForward, CardMatch{1, kQ}},
        WalkCase{"wrapsBackToItself", "собака", 3, kForward, CardMatch{2, kQ}},
        WalkCase{"onlyCardIsTheCurrentOne", "мышь", 4, kForward, CardMatch{4, kQ}},
        WalkCase{"previous", "дом", 6, kBackward, CardMatch{6, kA}},
        WalkCase{"previousBeforeTheCurrent", "дом", 5, kBackward, CardMatch{3, kQ}},
        WalkCase{"previousWrapsPastTheFirst", "дом", 2, kBackward, CardMatch{7, kQ}},
        WalkCase{"previousPrefersTheQuestion", "house", 6, kBackward, CardMatch{6, kQ}},
        WalkCase{"headerRowStartsAtTheFirst", "кот", 0, kForward, CardMatch{1, kQ}},
        WalkCase{"headerRowBackwardStartsAtTheLast", "кот", 0, kBackward, CardMatch{5, kQ}},
        WalkCase{"beforeTheHeaderStartsAtTheFirst", "кот", -5, kForward, CardMatch{1, kQ}},
        WalkCase{"pastTheEndStartsAtTheFirst", "dog", 99, kForward, CardMatch{2, kA}},
        WalkCase{"pastTheEndBackwardStartsAtTheLast", "kitten", 99, kBackward, CardMatch{5, kA}},
        WalkCase{"pastTheEndBackwardTakesTheLast", "сад", 99, kBackward, CardMatch{8, kQ}},
        WalkCase{"nowhere", "жираф", 3, kForward, std::nullopt},
        WalkCase{"nowhereBackward", "жираф", 3, kBackward, std::nullopt},
        WalkCase{"nothingToLookFor", "", 1, kForward, std::nullopt}));

TEST(ListWalk, ListWithoutCardsFindsNothing) {
    CardList list;
    list.setCell(Column::Question, 0, "дом");
    EXPECT_EQ(CardSearch("дом").find(list, 0, kForward), std::nullopt);
    EXPECT_EQ(CardSearch("дом").find(list, 0, kBackward), std::nullopt);
}

// A text that holds a line end is still found where a cell holds one (texts of the list's
// own may), and never across the line end between a question and its answer in a file.
TEST(ListWalk, LineEndsAreNeverPartOfAMatchAcrossSides) {
    CardList list;
    appendDictionary("ab\r\ncd\r\nabc\r\nd\r\n", list);
    list.appendRow("3", "x\ny", "z");
    EXPECT_EQ(CardSearch("b\r\nc").find(list, 1, kForward), std::nullopt);
    EXPECT_EQ(CardSearch("bc").find(list, 1, kForward), (CardMatch{2, kQ}));
    EXPECT_EQ(CardSearch("cd").find(list, 1, kForward), (CardMatch{1, kA}));
    EXPECT_EQ(CardSearch("x\nY").find(list, 1, kForward), (CardMatch{3, kQ}));
    // Texts of the list's own lie one after the other: a match never spans two.
    CardList own = listOf({{"ab", "cd"}, {"ef", "gh"}});
    EXPECT_EQ(CardSearch("bc").find(own, 1, kForward), std::nullopt);
    EXPECT_EQ(CardSearch("de").find(own, 1, kBackward), std::nullopt);
    EXPECT_EQ(CardSearch("gh").find(own, 1, kBackward), (CardMatch{2, kA}));
}

// ---- Random lists against a plain reference
//
// The reference reads every card as the list shows it (cell(), decoded to UTF-8), lowercases each
// character with a small table of its own, and looks at the cards one by one in the order of the
// find. The lists are built the ways the program builds them: cards read from Windows-1251 and
// UTF-8 files (CR LF or LF line ends), texts of the list's own (some not well-formed UTF-8),
// cards shuffled, edited, deleted and inserted.

// The characters the random texts are made of, upper cases and the odd forms that fold alike.
const std::vector<char32_t> kAlphabet = [] {
    std::vector<char32_t> letters;
    for (char32_t c = U'a'; c <= U'f'; ++c)
        letters.insert(letters.end(), {c, c - 32});
    for (const char32_t c : std::u32string(U"кнопадежтсёї"))
        letters.insert(letters.end(), {c, c == U'ё' ? U'Ё' : c == U'ї' ? U'Ї' : c - 32});
    letters.insert(letters.end(),
                   {U'k',      U'K',      U'\u212A', U's', U'S',          U'\u017F',
                    U'\u1C81', U'\u1C82', U'\u00B5', U'μ', U'Μ',          U'ß',
                    U'\u1E9E', U'σ',      U'Σ',      U'ς', U'\U00010400', U'\U00010428',
                    U' ',      U'1',      U'—',      U'№'});
    return letters;
}();

// The reference's lowercasing: each upper case and odd form with its small letter.
char32_t lowered(char32_t c) {
    static const std::map<char32_t, char32_t> lower = [] {
        std::map<char32_t, char32_t> m;
        for (char32_t u = U'A'; u <= U'Z'; ++u)
            m[u] = u + 32;
        for (char32_t u = U'А'; u <= U'Я'; ++u)
            m[u] = u + 32;
        m[U'Ё'] = U'ё';
        m[U'Ї'] = U'ї';
        m[U'\u212A'] = U'k';
        m[U'\u017F'] = U's';
        m[U'\u1C81'] = U'д';
        m[U'\u1C82'] = U'о';
        m[U'\u00B5'] = U'μ';
        m[U'Μ'] = U'μ';
        m[U'\u1E9E'] = U'ß';
        m[U'Σ'] = U'σ';
        m[U'ς'] = U'σ';
        m[U'\U00010400'] = U'\U00010428';
        return m;
    }();
    const auto it = lower.find(c);
    return it == lower.end() ? c : it->second;
}

std::string utf8Of(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// The characters of a UTF-8 text, lowered; a byte outside well-formed UTF-8 reads as a value
// that no character has (a different one in the text looked for, which is then found nowhere).
std::u32string loweredText(const std::string& utf8, char32_t stray) {
    std::u32string out;
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t length = utf8CharLength(std::string_view(utf8).substr(at));
        if (length == 0) {
            out += stray;
            ++at;
            continue;
        }
        const auto lead = static_cast<unsigned char>(utf8[at]);
        char32_t c = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (std::size_t i = 1; i < length; ++i)
            c = c << 6 | (static_cast<unsigned char>(utf8[at + i]) & 0x3F);
        out += lowered(c);
        at += length;
    }
    return out;
}

std::optional<CardMatch> referenceFind(const CardList& list, const std::string& wanted, int from,
                                       SearchDirection direction) {
    const std::u32string needle = loweredText(wanted, 0x200000);
    const int last = list.rowCount() - 1;
    if (needle.empty() || last < 1)
        return std::nullopt;
    const bool forward = direction == SearchDirection::Forward;
    if (from < 1 || from > last)
        from = forward ? 1 : last;
    for (int step = 0; step < last; ++step) {
        int row = forward ? from + step : from - step;
        row = (row - 1 + last) % last + 1;
        for (const Column side : {Column::Question, Column::Answer}) {
            if (loweredText(list.cell(side, row), 0x200001).find(needle) != std::u32string::npos)
                return CardMatch{row, side};
        }
    }
    return std::nullopt;
}

class RandomLists : public ::testing::TestWithParam<unsigned> {
protected:
    std::mt19937 random{GetParam()};

    int below(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }

    std::u32string text(bool cp1251Only, int most) {
        std::u32string t;
        for (int length = below(most + 1); length > 0; --length) {
            const char32_t c =
                kAlphabet[static_cast<std::size_t>(below(static_cast<int>(kAlphabet.size())))];
            if (!cp1251Only || fitsCp1251(utf8Of(c)))
                t += c;
        }
        return t;
    }
    std::string utf8(const std::u32string& t) {
        std::string out;
        for (const char32_t c : t)
            out += utf8Of(c);
        return out;
    }

    // Cards read from a file: Windows-1251 or UTF-8 (marked), CR LF or LF line ends.
    void appendFile(CardList& list) {
        const bool inCp1251 = below(2) == 0;
        const std::string lineEnd = below(3) == 0 ? "\n" : "\r\n";
        std::string bytes = inCp1251 ? "" : "\xEF\xBB\xBF";
        for (int cards = 1 + below(40); cards > 0; --cards) {
            for (const int least : {1, 0}) {
                std::u32string t = text(inCp1251, 12);
                if (static_cast<int>(t.size()) < least)
                    t = U"x";
                bytes += inCp1251 ? cp1251(utf8(t)) : utf8(t);
                bytes += lineEnd;
            }
        }
        appendDictionary(bytes, list);
    }

    std::string ownText() {
        std::string t = utf8(text(false, 10));
        if (below(8) == 0)
            t.insert(static_cast<std::size_t>(below(static_cast<int>(t.size()) + 1)),
                     below(2) == 0 ? "\xD0" : "\xFF");
        return t;
    }

    CardList randomList() {
        CardList list;
        for (int parts = 1 + below(4); parts > 0; --parts) {
            if (below(3) == 0) {
                for (int rows = below(20); rows > 0; --rows)
                    list.appendRow(std::to_string(list.rowCount()), ownText(), ownText());
            } else {
                appendFile(list);
            }
        }
        const int cards = list.rowCount() - 1;
        if (cards > 1 && below(2) == 0) {
            std::vector<int> order(static_cast<std::size_t>(cards));
            std::iota(order.begin(), order.end(), 1);
            std::shuffle(order.begin() + below(cards), order.end(), random);
            list.permuteCards(1, order);
        }
        for (int edits = below(6); edits > 0 && list.rowCount() > 1; --edits) {
            const int row = 1 + below(list.rowCount() - 1);
            switch (below(3)) {
            case 0:
                list.setCell(below(2) == 0 ? Column::Question : Column::Answer, row, ownText());
                break;
            case 1:
                list.deleteRow(row);
                break;
            default:
                list.insertRow(row, "0", ownText(), ownText(), "");
                break;
            }
        }
        return list;
    }

    // A text to look for: mostly a piece of a card in other cases, sometimes any.
    std::string wanted(const CardList& list) {
        if (list.rowCount() > 1 && below(4) != 0) {
            const std::string cell = list.cell(below(2) == 0 ? Column::Question : Column::Answer,
                                               1 + below(list.rowCount() - 1));
            std::u32string chars = loweredText(cell, U'?');
            if (!chars.empty()) {
                const auto begin = static_cast<std::size_t>(below(static_cast<int>(chars.size())));
                chars = chars.substr(begin, 1 + static_cast<std::size_t>(below(4)));
                for (char32_t& c : chars) {
                    // Some character in another of its forms.
                    if (below(2) == 0) {
                        for (const char32_t other : kAlphabet)
                            if (other != c && lowered(other) == c && below(2) == 0)
                                c = other;
                    }
                }
                return utf8(chars);
            }
        }
        return utf8(text(false, 3));
    }
};

TEST_P(RandomLists, FindAsTheReferenceDoes) {
    for (int round = 0; round < 40; ++round) {
        const CardList list = randomList();
        for (int query = 0; query < 12; ++query) {
            const std::string w = wanted(list);
            const int from = below(list.rowCount() + 2) - 1;
            const auto direction = below(2) == 0 ? kForward : kBackward;
            const auto expected = referenceFind(list, w, from, direction);
            // With the processor's wide steps, and with their plain twins alone.
            for (const bool plain : {false, true}) {
                const simd::PlainPaths paths(plain);
                ASSERT_EQ(CardSearch(w).find(list, from, direction), expected)
                    << "looking for \"" << w << "\" from " << from
                    << (direction == kForward ? " forward" : " backward") << " in "
                    << list.rowCount() - 1 << " cards, " << (plain ? "plain" : "wide") << " paths";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomLists, ::testing::Range(1u, 41u));

// A long list read from a file: a forward find goes through long runs of its lines, a backward
// one through pieces of rows larger and larger from where it starts. Each answer is found
// wherever it lies from there, also right at the seams between pieces and round the ends.
TEST(LongList, FindsEachAnswerWhereverItLies) {
    constexpr int kLongCards = 70000;
    std::string bytes;
    char line[32];
    for (int card = 1; card <= kLongCards; ++card) {
        std::snprintf(line, sizeof line, "q%05d\r\na%05d\r\n", card, card);
        bytes += line;
    }
    CardList list;
    appendDictionary(bytes, list);
    const int from = 60000;
    for (const int distance :
         {0, 1, 255, 256, 257, 767, 768, 769, 1791, 1792, 59999, 60000, 60001, 69999}) {
        for (const auto direction : {kForward, kBackward}) {
            const int target =
                ((direction == kForward ? from + distance : from - distance) - 1 + kLongCards) %
                    kLongCards +
                1;
            std::snprintf(line, sizeof line, "A%05d", target);
            EXPECT_EQ(CardSearch(line).find(list, from, direction), (CardMatch{target, kA}))
                << line << (direction == kForward ? " forward" : " backward");
        }
    }
}
} // namespace
} // namespace lexorin::core
