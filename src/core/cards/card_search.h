#pragma once

#include "core/cards/card_list.h"
#include "core/text/text_encoding.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lexorin::core {

// Which way a find goes through a list's cards.
enum class SearchDirection { Forward, Backward };

// A card found: its row, and the side that holds the text (the question when both do).
struct CardMatch {
    int row = 0;
    Column column = Column::Question;
    bool operator==(const CardMatch&) const = default;
};

// A text looked for in the questions and answers of a card list, ignoring case: a card holds it
// where its characters fold as the text's do under Unicode's simple case folding
// (case_folding.h), so that "ДОМ" finds "дом" and "Ёлка" finds "ЁЛКА". Each text is read as the
// list stores it, Windows-1251 or UTF-8, without being decoded or copied, so that a find through
// a million cards takes a few tens of milliseconds at most. In a stored text a byte that is not
// part of well-formed UTF-8 is a character of its own, which no text looked for holds; a text to
// look for that is not well-formed UTF-8 is found nowhere.
class CardSearch {
public:
    explicit CardSearch(std::string_view utf8);

    // Whether there is nothing to look for (the empty text), which is found nowhere.
    bool empty() const noexcept { return m_folded.empty(); }

    static constexpr std::size_t npos = std::string_view::npos;

    // Whether a text, given as its bytes in an encoding (Windows-1251 or UTF-8), holds the text
    // looked for; and the byte at which the first match begins, or npos.
    bool foundIn(std::string_view bytes, TextEncoding encoding) const;
    std::size_t firstMatch(std::string_view bytes, TextEncoding encoding) const;

    // The first card that holds the text, from row `from` on (that row included) in `direction`
    // through the cards (rows 1..rowCount()-1), going round past the last card to the first
    // (backward: past the first to the last), each card looked at once. A `from` outside the
    // cards starts at the first card going forward and at the last going backward.
    std::optional<CardMatch> find(const CardList& list, int from, SearchDirection direction) const;

private:
    // The pairs of bytes a match may begin with (the first byte alone for a text of one
    // character that may be one byte): a cheap test that every match passes, made on sixteen
    // places at a time where the pairs are few.
    struct Prefilter {
        std::array<bool, 256> first{};
        std::array<std::uint64_t, 1024> pairs{}; // bit 256 * first + second
        bool firstAlone = false;
        // The pairs as groups: every first byte of a group goes with every second byte of it.
        // None when there are too many bytes to compare each place with at once.
        struct Bytes {
            // Each byte sixteen times, as the processor compares sixteen places with it.
            alignas(16) std::array<std::array<unsigned char, 16>, 12> repeated{};
            std::size_t count = 0;
        };
        struct Group {
            Bytes first;
            Bytes second;
        };
        std::vector<Group> groups;
        // A text in this encoding can hold the text looked for at all.
        bool possible = false;

        bool hasPair(unsigned char a, unsigned char b) const {
            const unsigned bit = 256u * a + b;
            return (pairs[bit / 64] >> (bit % 64) & 1) != 0;
        }
        void addPair(unsigned char a, unsigned char b);
        void makeGroups();
    };
    // The first place of text that the filter lets through and verify accepts, or npos.
    template <class Verify>
    static std::size_t scan(std::string_view text, const Prefilter& filter, Verify&& verify);
    // The first match that does not overlap the bytes gapBegin..gapEnd-1, or npos.
    std::size_t matchOutside(std::string_view bytes, TextEncoding encoding, std::size_t gapBegin,
                             std::size_t gapEnd) const;
    void buildUtf8Filter();
    void buildCp1251Filter();

    // The first card of rows first..last that holds the text, or the last one when wantLast;
    // and the same within a run of a file's cards that begins at `row`, and for one card.
    std::optional<CardMatch> findInRows(const CardList& list, int first, int last,
                                        bool wantLast) const;
    std::optional<CardMatch> findInRun(const CardList& list, const CardList::FileRun& run, int row,
                                       bool wantLast) const;
    std::optional<CardMatch> findInCard(const CardList& list, int row) const;

    // The text looked for, folded, one code point each.
    std::u32string m_folded;
    Prefilter m_utf8;
    Prefilter m_cp1251;
    // The folded code point of each Windows-1251 byte.
    const std::array<char32_t, 256>* m_cp1251Folds;
};

} // namespace lexorin::core
