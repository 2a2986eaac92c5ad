#pragma once
// What every card file reader must do for any bytes, checked by the fuzz targets of the KVTML,
// Anki and table readers:
//  - a damaged file throws CardFormatError and leaves the list exactly as it was;
//  - otherwise the cards are appended after those there, each numbered with its own row and
//    without a counter, their texts well-formed UTF-8 without line breaks or tabs;
//  - reading does not depend on how the bytes are split into pieces, nor on the processor's wide
//    steps (their plain twins read the same cards, or find the same damage);
//  - the cards read, written as a table, read back the same, and written as KVTML read back
//    the same but for the characters XML cannot hold (which become U+FFFD).

#include "core/formats/card_file.h"
#include "core/formats/card_format_error.h"
#include "core/text/cp1251.h"
#include "core/text/simd.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lexorin::fuzz {

using Cards = std::vector<std::pair<std::string, std::string>>;

inline void check(bool condition) {
    if (!condition)
        std::abort();
}

inline Cards cardsFrom(const core::CardList& list, int firstRow) {
    Cards cards;
    for (int row = firstRow; row < list.rowCount(); ++row)
        cards.emplace_back(list.cell(core::Column::Question, row),
                           list.cell(core::Column::Answer, row));
    return cards;
}

// The text a card's text reads back as from KVTML.
inline std::string asKvtmlKeepsIt(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20) {
            out += "\xEF\xBF\xBD";
        } else if (text.compare(i, 3, "\xEF\xBF\xBE") == 0 ||
                   text.compare(i, 3, "\xEF\xBF\xBF") == 0) {
            out += "\xEF\xBF\xBD";
            i += 2;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

inline Cards readBack(core::CardFormat format, const core::CardList& list) {
    const std::string bytes = core::cardFileBytes(format, list);
    core::CardList back;
    core::appendCardFile(bytes, format, back);
    return cardsFrom(back, 1);
}

inline void fuzzCardReader(const std::uint8_t* data, std::size_t size, core::CardFormat format) {
    if (size == 0)
        return;
    // The first byte chooses the size of the pieces the rest is read in.
    const std::size_t piece = 1 + data[0] % 64;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    core::CardList list;
    list.appendRow("1", "old", "card");
    std::size_t read = 0;
    try {
        read = core::appendCardFile(bytes, format, list, piece);
    } catch (const core::CardFormatError& error) {
        check(error.line() >= 1 && !error.description().empty());
        check(list.rowCount() == 2 && list.cell(core::Column::Question, 1) == "old" &&
              list.cell(core::Column::Answer, 1) == "card");
        const core::simd::PlainPaths plain;
        core::CardList narrow;
        try {
            core::appendCardFile(bytes, format, narrow, piece);
            check(false);
        } catch (const core::CardFormatError& again) {
            check(again.line() == error.line());
        }
        return;
    }
    check(static_cast<std::size_t>(list.rowCount()) == 2 + read);
    const Cards cards = cardsFrom(list, 2);
    for (int row = 2; row < list.rowCount(); ++row) {
        check(list.cell(core::Column::Number, row) == std::to_string(row));
        check(list.cell(core::Column::Counter, row).empty());
    }
    for (const auto& [question, answer] : cards) {
        for (const std::string* text : {&question, &answer}) {
            check(core::isValidUtf8(*text));
            check(text->find_first_of("\t\r\n") == std::string::npos);
        }
    }

    // The same bytes in one piece give the same cards, and so do the plain paths.
    core::CardList whole;
    core::appendCardFile(bytes, format, whole);
    check(cardsFrom(whole, 1) == cards);
    {
        const core::simd::PlainPaths plain;
        core::CardList narrow;
        core::appendCardFile(bytes, format, narrow, piece);
        check(cardsFrom(narrow, 1) == cards);
    }

    core::CardList written;
    for (const auto& [question, answer] : cards)
        written.appendRow(std::to_string(written.rowCount()), question, answer);
    check(readBack(core::CardFormat::TabSeparated, written) == cards);
    Cards kvtmlCards;
    for (const auto& [question, answer] : cards)
        kvtmlCards.emplace_back(asKvtmlKeepsIt(question), asKvtmlKeepsIt(answer));
    check(readBack(core::CardFormat::Kvtml, written) == kvtmlCards);
}

} // namespace lexorin::fuzz
