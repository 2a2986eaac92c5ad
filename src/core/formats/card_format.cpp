/*
 * Tells a card file's format from its name and first bytes, recognises KWordQuiz's header lines,
 * shortens file text for error messages and hands out the reader for each format but the
 * dictionary's. cardFormatOfFile reads up to kFormatHeadBytes through an already open descriptor
 * and passes them to cardFormatOf. cardFormatOf decodes that head past any byte-order mark, then
 * tries the tab extensions, the XML start, Anki's keys and .csv, in that order. makeCardReader
 * throws std::invalid_argument for the dictionary.
 */
#include "core/formats/card_format.h"

#include "core/files/file_error.h"
#include "core/files/regular_file.h"
#include "core/formats/card_format_error.h"
#include "core/formats/card_reader.h"
#include "core/text/byte_order_mark.h"
#include "core/text/utf16.h"
#include "core/text/utf8_char.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <stdexcept>
#include <string>

namespace lexorin::core {

namespace {

// The keys of the header lines Anki writes at the top of an export.
constexpr std::array<std::string_view, 8> kAnkiHeaderKeys = {
    "#separator:", "#html:", "#columns:", "#notetype", "#deck", "#tags", "#guid", "#if matches",
};

// The text of the head in UTF-8 (or in its own single-byte form, which agrees with UTF-8 on
// the ASCII characters looked for), past its byte-order mark.
std::string headText(std::string_view head) {
    // Without a mark the bytes are used as they are, whether UTF-8 or single-byte, since only
    // ASCII is compared below.
    const std::optional<ByteOrderMark> mark = markAt(head);
    if (!mark)
        return std::string(head);
    head.remove_prefix(mark->length);
    if (mark->encoding == TextEncoding::Utf8)
        return std::string(head);
    // Only UTF-16 needs decoding, so that the searches below see one byte per ASCII character.
    Utf16Decoder decoder(mark->encoding == TextEncoding::Utf16Le ? ByteOrder::LittleEndian
                                                                 : ByteOrder::BigEndian);
    std::string text;
    decoder.decode(head, text);
    return text;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

std::string lowerExtension(const std::filesystem::path& name) {
    std::string extension = name.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

} // namespace

CardFormat cardFormatOf(std::string_view head, const std::filesystem::path& name) {
    const std::string extension = lowerExtension(name);
    if (extension == ".tsv" || extension == ".tab")
        return CardFormat::TabSeparated;
    // The .tsv and .tab check comes before the head is decoded, so the content of such a file is
    // never looked at.
    const std::string text = headText(head.substr(0, kFormatHeadBytes));
    const std::string_view view(text);
    // Leading blanks are skipped only for the XML test. Anki's keys must start at the first
    // character after the mark, so " #html:true" is no export.
    const std::size_t start = view.find_first_not_of(" \t\r\n");
    if (start != std::string_view::npos &&
        (startsWith(view.substr(start), "<?xml") || startsWith(view.substr(start), "<kvtml")))
        return CardFormat::Kvtml;
    for (const std::string_view key : kAnkiHeaderKeys) {
        if (startsWith(view, key))
            return CardFormat::AnkiExport;
    }
    if (extension == ".csv")
        return CardFormat::CommaSeparated;
    return CardFormat::Dictionary;
}

namespace {

// Example with key "Title:": "Title:\tWords" and "Title:\t" match, while "Title:" (no tab),
// "Title: x" and "Title:\ta\tb" (a second tab) do not.
bool isHeaderLine(std::string_view line, std::string_view key) {
    return startsWith(line, key) && line.size() > key.size() && line[key.size()] == '\t' &&
           line.find('\t', key.size() + 1) == std::string_view::npos;
}

} // namespace

bool isKWordQuizTitleLine(std::string_view line) {
    return isHeaderLine(line, "Title:") || isHeaderLine(line, "Заголовок:");
}

bool isKWordQuizHeader(std::string_view firstLine, std::string_view secondLine) {
    // In English, and as KWordQuiz writes them in Russian.
    return (isHeaderLine(firstLine, "Title:") && isHeaderLine(secondLine, "Author:")) ||
           (isHeaderLine(firstLine, "Заголовок:") && isHeaderLine(secondLine, "Автор:"));
}

CardFormat cardFormatOfFile(const std::filesystem::path& file) {
    return withFileContext(FileOperation::Read, file, [&]() -> CardFormat {
        return cardFormatOfFile(openRegularFile(file), file);
    });
}

CardFormat cardFormatOfFile(const RegularFile& opened, const std::filesystem::path& name) {
    std::string head(kFormatHeadBytes, '\0');
    std::size_t got = 0;
    // Each read is at offset got. It stops on a full head or when readAt returns 0 at the end of
    // the file, so a short file gives a shorter head.
    while (got < head.size()) {
        const std::size_t n = readAt(opened.fd.get(), head.data() + got, head.size() - got, got);
        if (n == 0)
            break;
        got += n;
    }
    head.resize(got);
    return cardFormatOf(head, name);
}

std::string excerpt(std::string_view text) {
    std::string out;
    std::size_t characters = 0;
    while (!text.empty()) {
        // The limit is checked before taking a character, so "…" is added only when text remains
        // after kExcerptCharacters. A text of exactly 40 characters has no ellipsis.
        if (characters == kExcerptCharacters) {
            out += "…";
            break;
        }
        const std::size_t length = utf8CharLength(text);
        // A byte that starts no well-formed character is replaced and skipped alone, and it counts
        // as one character toward the limit.
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            text.remove_prefix(1);
        } else {
            const char c = text.front();
            // Only the first byte is tested, which is enough because these three are single-byte
            // characters.
            if (c == '\n' || c == '\r' || c == '\t')
                out += ' ';
            else
                out.append(text.substr(0, length));
            text.remove_prefix(length);
        }
        ++characters;
    }
    return out;
}

CardFormatError::CardFormatError(std::size_t line, const std::string& description)
    : std::runtime_error("строка " + std::to_string(line) + ": " + description), m_line(line),
      m_description(description) {}

std::unique_ptr<CardTextReader> makeCardReader(CardFormat format, CardSink& sink) {
    switch (format) {
    case CardFormat::Kvtml:
        return makeKvtmlReader(sink);
    case CardFormat::AnkiExport:
        return makeAnkiReader(sink);
    case CardFormat::TabSeparated:
        return makeTabTableReader(sink);
    case CardFormat::CommaSeparated:
        return makeCommaTableReader(sink);
    // The dictionary falls through to the throw below, since its reading is done by dictionary.h's
    // routines, not a CardTextReader.
    case CardFormat::Dictionary:
        break;
    }
    throw std::invalid_argument("a dictionary is not read by a card text reader");
}

} // namespace lexorin::core
