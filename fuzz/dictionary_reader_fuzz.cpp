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
//  - what is written reads back as the same cards, to its end;
//  - the processor's wide steps and their plain twins give the same cards.
// The first byte chooses whether the rest is read as it is, or (when its low two bits are set)
// also after a filler card that makes the file's first piece (kDictionaryPiece) end k bytes
// into the text, k from the byte's other bits: the cards must then be the filler's and the
// text's, whatever the piece edge cuts (a character, a CR LF, a surrogate pair, the line that
// ends the list).
#include "core/cards/card_list.h"
#include "core/formats/dictionary.h"
#include "core/text/byte_order_mark.h"
#include "core/text/cp1251.h"
#include "core/text/simd.h"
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

// The filler: one card whose question is a run of 'p' long enough that the first
// kDictionaryPiece bytes of the file end `k` bytes into the text after the mark, and whose
// answer is "a"; in the encoding of the text's mark. Made without copies of its long texts, and
// compared as stored, without decoding them: a file of a whole piece costs many times a short
// one under the sanitizers.
constexpr std::string_view kFillerAnswer = "a";

std::size_t fillerQuestionLength(std::size_t markLength, std::size_t k) {
    const std::size_t bytes = kDictionaryPiece - markLength - k;
    // A UTF-16 file takes two bytes a character; an odd count moves the edge one byte on.
    const std::size_t characters = markLength == 2 ? bytes / 2 : bytes;
    return characters - 2 * std::string_view("\r\n").size() - kFillerAnswer.size();
}

std::string withFiller(std::string_view bytes, std::size_t questionLength) {
    const auto mark = markAt(bytes);
    const std::size_t markLength = mark ? mark->length : 0;
    std::string ascii(questionLength, 'p');
    ascii += "\r\n";
    ascii += kFillerAnswer;
    ascii += "\r\n";
    std::string file(bytes.substr(0, markLength));
    if (mark &&
        (mark->encoding == TextEncoding::Utf16Le || mark->encoding == TextEncoding::Utf16Be)) {
        const bool little = mark->encoding == TextEncoding::Utf16Le;
        file.resize(markLength + 2 * ascii.size(), '\0');
        for (std::size_t i = 0; i < ascii.size(); ++i)
            file[markLength + 2 * i + (little ? 0 : 1)] = ascii[i];
    } else {
        file += ascii;
    }
    file += bytes.substr(markLength);
    return file;
}

// The list holds the filler card and then `cards`, from row 1 on.
bool holdsFillerThen(const CardList& list, std::size_t questionLength, const Cards& cards) {
    if (static_cast<std::size_t>(list.rowCount()) != 2 + cards.size())
        return false;
    const std::string_view question = list.storedText(Column::Question, 1).bytes;
    if (question.size() != questionLength ||
        question.find_first_not_of('p') != std::string_view::npos ||
        list.cell(Column::Answer, 1) != kFillerAnswer)
        return false;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const int row = static_cast<int>(i) + 2;
        if (list.cell(Column::Question, row) != cards[i].first ||
            list.cell(Column::Answer, row) != cards[i].second)
            return false;
    }
    return true;
}

// The text after the filler card, the first piece of the file ending k bytes into the text:
// the cards are the filler's and the text's, from memory, from the file and written back.
void checkPieceEdge(std::string_view text, std::size_t k, const Outcome& plain) {
    const auto mark = markAt(text);
    const std::size_t questionLength = fillerQuestionLength(mark ? mark->length : 0, k);
    const std::string bytes = withFiller(text, questionLength);
    const auto sameReport = [&](const LoadReport& report) {
        return report.cards == plain.report.cards + 1 && report.readWhole == plain.report.readWhole;
    };

    CardList memory;
    check(sameReport(appendDictionary(bytes, memory)) &&
              holdsFillerThen(memory, questionLength, plain.cards),
          "a filler card before the text adds itself and changes nothing else");
    const auto file = lexorin::fuzz::scratchFile("pieces.txt", bytes);
    CardList fromFile;
    check(sameReport(loadDictionary(file, fromFile)) &&
              holdsFillerThen(fromFile, questionLength, plain.cards),
          "the edge of a piece changes nothing");

    const std::string written = dictionaryBytes(fromFile);
    CardList back;
    const LoadReport backReport = appendDictionary(written, back);
    check(backReport.cards == plain.cards.size() + 1 && backReport.readWhole &&
              holdsFillerThen(back, questionLength, plain.cards),
          "a file of more than a piece, written, reads back as the same cards");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const Outcome plain = checkReading(text);
    {
        // The processor's wide steps left out: the same cards and report.
        const simd::PlainPaths plainPaths;
        const Outcome narrow = checkReading(text);
        check(narrow.cards == plain.cards && narrow.report.cards == plain.report.cards &&
                  narrow.report.readWhole == plain.report.readWhole,
              "the wide and the plain paths read the same cards");
    }
    // A quarter of the inputs: a file of a whole piece costs many times a short one.
    if ((data[0] & 3) != 3)
        return 0;

    checkPieceEdge(text, data[0] >> 2, plain);
    return 0;
}
