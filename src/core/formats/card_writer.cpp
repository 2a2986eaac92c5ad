// Writing cards as KVTML or as a tab-separated table (see card_file.h).
#include "core/files/atomic_file.h"
#include "core/formats/card_file.h"
#include "core/formats/card_format.h"
#include "core/formats/dictionary.h"
#include "core/text/byte_order_mark.h"
#include "core/text/cp1251.h"
#include "core/text/utf8_char.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <stdexcept>

namespace lexorin::core {

namespace {

// Bytes are handed on to the sink in chunks of about this size.
constexpr std::size_t kChunk = std::size_t{1} << 20;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

enum class Target { Table, Xml };

// Well-formed UTF-8: each byte that starts no well-formed character becomes U+FFFD.
std::string_view repairedUtf8(std::string_view text, std::string& buffer) {
    if (isValidUtf8(text))
        return text;
    buffer.clear();
    while (!text.empty()) {
        const std::size_t length = utf8CharLength(text);
        if (length == 0) {
            buffer += kReplacement;
            text.remove_prefix(1);
        } else {
            buffer.append(text.substr(0, length));
            text.remove_prefix(length);
        }
    }
    return buffer;
}

// The bytes that need more than copying, for each target.
constexpr std::array<bool, 256> specials(Target target) {
    std::array<bool, 256> table{};
    table['\t'] = table['\n'] = table['\r'] = true;
    if (target == Target::Xml) {
        for (int c = 0; c < 0x20; ++c)
            table[static_cast<std::size_t>(c)] = true;
        table['&'] = table['<'] = table['>'] = true;
        table[0xEF] = true; // U+FFFE and U+FFFF are no XML characters
    }
    return table;
}
constexpr std::array<bool, 256> kTableSpecials = specials(Target::Table);
constexpr std::array<bool, 256> kXmlSpecials = specials(Target::Xml);

// Appends well-formed UTF-8 text for the target: a line break (CR LF, LF, CR) or tab becomes a
// blank, as reading would take it; for XML the markup characters are escaped and the characters
// XML cannot hold become U+FFFD. A table's field is written as it is, quotes and all (see
// tableFieldNeedsQuotes for the one exception).
void appendText(std::string_view text, Target target, std::string& out) {
    const std::array<bool, 256>& special = target == Target::Table ? kTableSpecials : kXmlSpecials;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t run = i;
        while (run < text.size() && !special[static_cast<unsigned char>(text[run])])
            ++run;
        out.append(text.substr(i, run - i));
        if (run == text.size())
            break;
        const char c = text[run];
        i = run + 1;
        switch (c) {
        case '\r':
            if (i < text.size() && text[i] == '\n')
                ++i;
            out += ' ';
            break;
        case '\t':
        case '\n':
            out += ' ';
            break;
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '\xEF':
            if (text.substr(run, 2) == "\xEF\xBF" && i + 1 < text.size() &&
                (text[i + 1] == '\xBE' || text[i + 1] == '\xBF')) {
                out += kReplacement;
                i += 2;
            } else {
                out += c;
            }
            break;
        default:
            out += kReplacement; // a control character in XML
            break;
        }
    }
}

// Walks the cards of a list, giving each text as well-formed UTF-8.
class CardTexts {
public:
    explicit CardTexts(const CardList& list) : m_list(list) {}
    std::string_view text(Column column, int row) {
        std::string& buffer = column == Column::Question ? m_question : m_answer;
        const CardList::StoredText stored = m_list.storedText(column, row);
        if (stored.encoding == TextEncoding::Cp1251) {
            buffer.clear();
            appendCp1251AsUtf8(stored.bytes, buffer);
            return buffer;
        }
        return repairedUtf8(stored.bytes, column == Column::Question ? m_repairQ : m_repairA);
    }

private:
    const CardList& m_list;
    std::string m_question, m_answer, m_repairQ, m_repairA;
};

// Readers take a record whose question and answer are both empty for a blank row, which is no
// card: such a card is written with a question of one blank, as the dictionary writes an empty
// question, so that it and its place in the list come back.
constexpr std::string_view kEmptyCardQuestion = " ";

// A table's field holds no tab and no line break, so it needs no quoting, and other programs
// (KWordQuiz) show a quoted field's quotes as text. Only a text that starts with a quote may read
// back otherwise, as a tab table is read (DelimitedText::Quoting::WhenNeeded): where its first
// quote after the opening one is doubled, or there is none, reading would take the quotes for
// quoting. Such a text alone is quoted, its quotes doubled.
bool tableFieldNeedsQuotes(std::string_view text) {
    if (!text.starts_with('"'))
        return false;
    const std::size_t next = text.find('"', 1);
    return next == std::string_view::npos || text.substr(next + 1).starts_with('"');
}

void appendTableField(std::string_view text, std::string& out) {
    if (!tableFieldNeedsQuotes(text)) {
        appendText(text, Target::Table, out);
        return;
    }
    std::string written;
    appendText(text, Target::Table, written);
    out += '"';
    for (const char c : written) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

bool isEmptyCard(const CardList& list, int row) {
    return list.storedText(Column::Question, row).bytes.empty() &&
           list.storedText(Column::Answer, row).bytes.empty();
}

void writeTable(const CardList& list, const ByteSink& sink) {
    CardTexts texts(list);
    // The chunk's room is written through a pointer. It grows as the cards need it, up to a
    // chunk and a half, so that a few cards are not written through a megabyte and a half of
    // room made (and zeroed) for them.
    constexpr std::size_t kRoom = kChunk + kChunk / 2;
    std::string chunk(std::size_t{4} << 10, '\0');
    std::size_t used = 0;
    const auto makeRoom = [&](std::size_t bytes) {
        if (chunk.size() - used >= bytes)
            return;
        if (used + bytes <= kRoom || used == 0) {
            chunk.resize(std::max(used + bytes, std::min(2 * chunk.size(), kRoom)));
            return;
        }
        sink(std::string_view(chunk.data(), used));
        used = 0;
        if (chunk.size() < bytes)
            chunk.resize(bytes);
    };
    const auto put = [&](std::string_view bytes) {
        makeRoom(bytes.size());
        std::memcpy(chunk.data() + used, bytes.data(), bytes.size());
        used += bytes.size();
    };
    // A Windows-1251 text (as a loaded list mostly holds) without a byte that needs more than
    // copying goes into the chunk as it is decoded; those bytes are ASCII in either encoding.
    // It is decoded and searched for those bytes in one sweep.
    const AsciiStops specials("\t\n\r");
    const auto appendPlainField = [&](Column column, int row) {
        const CardList::StoredText stored = list.storedText(column, row);
        if (stored.encoding != TextEncoding::Cp1251 || stored.bytes.starts_with('"'))
            return false;
        makeRoom(stored.bytes.size() * 3 + 1);
        const char* const end =
            writeCp1251AsUtf8Unless(stored.bytes, specials, chunk.data() + used);
        if (end == nullptr)
            return false;
        used = static_cast<std::size_t>(end - chunk.data());
        return true;
    };
    std::string field;
    const auto appendField = [&](Column column, int row) {
        if (appendPlainField(column, row))
            return;
        field.clear();
        appendTableField(texts.text(column, row), field);
        put(field);
    };
    // A first question that starts with U+FEFF would pass for a byte-order mark, which is no
    // text: a mark before it keeps it text.
    if (list.rowCount() > 1 && texts.text(Column::Question, 1).starts_with(kUtf8Mark))
        put(kUtf8Mark);
    // First two cards that would read as KWordQuiz's header (card_format.h) come after a blank
    // line, which is no card.
    if (list.rowCount() > 2) {
        std::string lines[2];
        for (int row = 1; row <= 2; ++row) {
            std::string& line = lines[row - 1];
            appendText(texts.text(Column::Question, row), Target::Table, line);
            line += '\t';
            appendText(texts.text(Column::Answer, row), Target::Table, line);
        }
        if (isKWordQuizHeader(lines[0], lines[1]))
            put("\r\n");
    }
    for (int row = 1; row < list.rowCount(); ++row) {
        if (isEmptyCard(list, row))
            put(kEmptyCardQuestion);
        else
            appendField(Column::Question, row);
        put("\t");
        appendField(Column::Answer, row);
        put("\r\n");
        if (used >= kChunk) {
            sink(std::string_view(chunk.data(), used));
            used = 0;
        }
    }
    if (used != 0)
        sink(std::string_view(chunk.data(), used));
}

void appendNumber(int value, std::string& out) {
    char digits[16];
    char* end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    out.append(digits, static_cast<std::size_t>(end - digits));
}

void writeKvtml(const CardList& list, const ByteSink& sink) {
    std::string chunk = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<!DOCTYPE kvtml PUBLIC \"kvtml2.dtd\" "
                        "\"http://edu.kde.org/kvtml/kvtml2.dtd\">\n"
                        "<kvtml version=\"2.0\">\n"
                        " <information>\n"
                        "  <generator>Lexorin</generator>\n"
                        "  <title>Lexorin</title>\n"
                        " </information>\n"
                        " <identifiers>\n"
                        "  <identifier id=\"0\">\n"
                        "   <name>Вопрос</name>\n"
                        "  </identifier>\n"
                        "  <identifier id=\"1\">\n"
                        "   <name>Ответ</name>\n"
                        "  </identifier>\n"
                        " </identifiers>\n"
                        " <entries>\n";
    // Room for a chunk, or for what a short list needs (an entry and its lesson's reference take
    // about 200 bytes besides the texts; the chunk grows if the texts need more).
    chunk.reserve(std::min(kChunk + kChunk / 8,
                           chunk.size() + 256 * static_cast<std::size_t>(list.rowCount())));
    const auto flushIfFull = [&] {
        if (chunk.size() >= kChunk) {
            sink(chunk);
            chunk.clear();
        }
    };
    CardTexts texts(list);
    for (int row = 1; row < list.rowCount(); ++row) {
        chunk += "  <entry id=\"";
        appendNumber(row - 1, chunk);
        chunk += "\">\n   <translation id=\"0\">\n    <text>";
        appendText(isEmptyCard(list, row) ? kEmptyCardQuestion : texts.text(Column::Question, row),
                   Target::Xml, chunk);
        chunk += "</text>\n   </translation>\n   <translation id=\"1\">\n    <text>";
        appendText(texts.text(Column::Answer, row), Target::Xml, chunk);
        chunk += "</text>\n   </translation>\n  </entry>\n";
        flushIfFull();
    }
    // One lesson holds every entry, as other programs file each entry in a lesson.
    chunk += " </entries>\n <lessons>\n  <container>\n   <name>Lexorin</name>\n"
             "   <inpractice>true</inpractice>\n";
    for (int row = 1; row < list.rowCount(); ++row) {
        chunk += "   <entry id=\"";
        appendNumber(row - 1, chunk);
        chunk += "\"/>\n";
        flushIfFull();
    }
    chunk += "  </container>\n </lessons>\n</kvtml>\n";
    sink(chunk);
}

void writeCards(CardFormat format, const CardList& list, const ByteSink& sink) {
    switch (format) {
    case CardFormat::Kvtml:
        writeKvtml(list, sink);
        return;
    case CardFormat::TabSeparated:
        writeTable(list, sink);
        return;
    case CardFormat::Dictionary:
        sink(dictionaryBytes(list));
        return;
    case CardFormat::AnkiExport:
    case CardFormat::CommaSeparated:
        break;
    }
    throw std::invalid_argument("cards are not written in this format");
}

} // namespace

bool canWriteCardFormat(CardFormat format) {
    return format == CardFormat::Dictionary || format == CardFormat::Kvtml ||
           format == CardFormat::TabSeparated;
}

std::string cardFileBytes(CardFormat format, const CardList& list) {
    std::string bytes;
    writeCards(format, list, [&bytes](std::string_view chunk) { bytes.append(chunk); });
    return bytes;
}

void saveCardFile(const std::filesystem::path& file, CardFormat format, const CardList& list) {
    if (!canWriteCardFormat(format))
        throw std::invalid_argument("cards are not written in this format");
    if (format == CardFormat::Dictionary) {
        saveDictionary(file, list);
        return;
    }
    writeFileAtomically(file, [&](const ByteSink& sink) { writeCards(format, list, sink); });
}

} // namespace lexorin::core
