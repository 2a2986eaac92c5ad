// libFuzzer target: the dictionary reader (dictionary.h) on any bytes. What must hold for every
// file:
//  - the cards are appended after those there, numbered with their own rows, without a counter,
//    each question not empty and no text holding a CR or LF; every text is well-formed UTF-8
//    unless the file's mark says UTF-8 (its bytes are then kept as they are);
//  - reading the bytes from memory and reading them from a file give the same cards and report;
//  - the cards as read from the file are written as the same cards typed in would be (the
//    bytes copied through from the file follow the writing rules), in CR LF lines, in
//    Windows-1251 or in UTF-8 after a mark; a file that fileHoldsList says holds the list does
//    hold those bytes;
//  - what is written reads back as the same cards, to its end.
// The first byte chooses whether the rest is read as it is, or (when its low two bits are set)
// also after a filler card that makes the file's first piece (kDictionaryPiece) end k bytes
// into the text, k from the byte's other bits: the cards must then be the filler's and the
// text's, whatever the piece edge cuts (a character, a CR LF, a surrogate pair, the line that
// ends the list).
#include "core/byte_order_mark.h"
#include "core/card_list.h"
#include "core/cp1251.h"
#include "core/dictionary.h"
#include "scratch_file.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace lexorin::core;
using lexorin::fuzz::check;

using Cards = std::vector<std::pair<std::string, std::string>>;

Cards cardsFrom(const CardList& list, int firstRow) {
    Cards cards;
    for (int row = firstRow; row < list.rowCount(); ++row)
        cards.emplace_back(list.cell(Column::Question, row), list.cell(Column::Answer, row));
    return cards;
}

struct Outcome {
    Cards cards;
    LoadReport report;
};

// The rules of the bytes dictionaryBytes gives for `cards`.
void checkWritten(std::string_view written, const Cards& cards) {
    check(written.empty() == cards.empty(), "an empty list writes no bytes, others some");
    const bool marked = written.starts_with(kUtf8Mark);
    check(marked || detectEncoding(written) == TextEncoding::Cp1251,
          "a file without a mark reads back as Windows-1251");
    const auto lineFeeds =
        static_cast<std::size_t>(std::count(written.begin(), written.end(), '\n'));
    const auto returns = static_cast<std::size_t>(std::count(written.begin(), written.end(), '\r'));
    check(lineFeeds == 2 * cards.size() && returns == lineFeeds &&
              written.ends_with("\r\n") == !cards.empty(),
          "two lines a card, each ended by CR LF");
    for (std::size_t at = written.find('\n'); at != std::string_view::npos;
         at = written.find('\n', at + 1))
        check(at > 0 && written[at - 1] == '\r', "every LF follows a CR");
}

Outcome checkReading(std::string_view bytes) {
    // From memory, after a card already there.
    CardList memory;
    memory.appendRow("1", "old", "card");
    const LoadReport fromMemory = appendDictionary(bytes, memory);
    check(static_cast<std::size_t>(memory.rowCount()) == 2 + fromMemory.cards,
          "the report counts the cards appended");
    check(memory.cell(Column::Question, 1) == "old" && memory.cell(Column::Answer, 1) == "card",
          "the cards there stay");
    for (int row = 2; row < memory.rowCount(); ++row) {
        check(memory.cell(Column::Number, row) == std::to_string(row), "numbered with the row");
        check(memory.cell(Column::Counter, row).empty(), "no counter");
    }
    const Cards cards = cardsFrom(memory, 2);
    const bool keptAsTheyAre = bytes.starts_with(kUtf8Mark);
    for (const auto& [question, answer] : cards) {
        check(!question.empty(), "an empty question ends the list");
        for (const std::string* text : {&question, &answer}) {
            check(text->find_first_of("\r\n") == std::string::npos, "no line break in a text");
            check(keptAsTheyAre || isValidUtf8(*text), "decoded texts are UTF-8");
        }
    }

    // From a file.
    const auto file = lexorin::fuzz::scratchFile("cards.txt", bytes);
    CardList fromFile;
    const LoadReport fileReport = loadDictionary(file, fromFile);
    check(cardsFrom(fromFile, 1) == cards, "a file reads as the same bytes in memory");
    check(fileReport.cards == fromMemory.cards && fileReport.readWhole == fromMemory.readWhole,
          "a file reports as the same bytes in memory");

    // Written.
    const std::string written = dictionaryBytes(fromFile);
    CardList typed;
    for (const auto& [question, answer] : cards)
        typed.appendRow(std::to_string(typed.rowCount()), question, answer);
    check(dictionaryBytes(typed) == written,
          "cards read from a file are written as the same cards typed in");
    if (fileHoldsList(file, fromFile))
        check(written == bytes, "a file said to hold the list holds what saving would write");
    checkWritten(written, cards);

    // Read back.
    CardList back;
    const LoadReport backReport = appendDictionary(written, back);
    check(cardsFrom(back, 1) == cards, "what is written reads back as the same cards");
    check(backReport.cards == cards.size() && backReport.readWhole,
          "what is written reads back to its end");
    return {cards, fromMemory};
}

// One filler card, {"pp...p", "a"}, in the encoding of the text's mark, long enough that the
// first kDictionaryPiece bytes of the file end `k` bytes into the text after the mark.
std::pair<std::string, std::string> fillerCard(std::size_t markLength, std::size_t k) {
    constexpr std::size_t kLineEnds = 4;
    const std::size_t bytes = kDictionaryPiece - markLength - k;
    // A UTF-16 file takes two bytes a character; an odd count moves the edge one byte on.
    const std::size_t characters = markLength == 2 ? bytes / 2 : bytes;
    return {std::string(characters - kLineEnds - 1, 'p'), "a"};
}

std::string withFiller(std::string_view bytes, const std::pair<std::string, std::string>& card) {
    const auto mark = markAt(bytes);
    const std::string ascii = card.first + "\r\n" + card.second + "\r\n";
    std::string filler;
    if (mark && mark->encoding == TextEncoding::Utf16Le) {
        for (const char c : ascii)
            filler += {c, '\0'};
    } else if (mark && mark->encoding == TextEncoding::Utf16Be) {
        for (const char c : ascii)
            filler += {'\0', c};
    } else {
        filler = ascii;
    }
    const std::size_t markLength = mark ? mark->length : 0;
    std::string file(bytes.substr(0, markLength));
    file += filler;
    file += bytes.substr(markLength);
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const Outcome plain = checkReading(text);
    // A quarter of the inputs: a file of a whole piece costs many times a short one.
    if ((data[0] & 3) != 3)
        return 0;

    const auto mark = markAt(text);
    const auto filler = fillerCard(mark ? mark->length : 0, data[0] >> 2);
    const Outcome padded = checkReading(withFiller(text, filler));
    Cards expected{filler};
    expected.insert(expected.end(), plain.cards.begin(), plain.cards.end());
    check(padded.cards == expected, "the edge of a piece changes no card");
    check(padded.report.cards == plain.report.cards + 1 &&
              padded.report.readWhole == plain.report.readWhole,
          "the edge of a piece changes nothing in the report");
    return 0;
}
