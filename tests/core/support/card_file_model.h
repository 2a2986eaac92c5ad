#pragma once
// Card files of every format other than the dictionary's, made from a stream of choices for the
// list model (list_model.h), each with the cards a plain reader of its own finds in it.
//
// The plain readers know nothing of how the real ones read: they decode the whole text and split
// it field by field with the format's rules, quotes and all. A record whose question and answer
// are both empty is no card; a line break or tab inside a text is one blank.

#include "core/formats/card_format.h"
#include "core/text/cp1251.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lexorin::core::model {

using Cards = std::vector<std::pair<std::string, std::string>>;

// A text as the lists hold it: CR LF, CR, LF and tab each one blank.
inline std::string plainCleaned(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out += text[i] == '\r' || text[i] == '\n' || text[i] == '\t' ? ' ' : text[i];
    }
    return out;
}

inline void addPlainCard(std::string question, std::string answer, Cards& cards) {
    question = plainCleaned(question);
    answer = plainCleaned(answer);
    if (!question.empty() || !answer.empty())
        cards.emplace_back(std::move(question), std::move(answer));
}

enum class PlainQuoting { Always, WhenNeeded, Never };
using Records = std::vector<std::vector<std::string>>;

// The records of a table's whole text, or its first `most`; nullopt where a quote is still open
// at the end.
inline std::optional<Records> plainRecords(std::string_view text, char separator,
                                           PlainQuoting quoting,
                                           std::size_t most = std::string_view::npos) {
    Records records;
    std::size_t i = 0;
    while (i < text.size() && records.size() < most) {
        std::vector<std::string> fields;
        for (;;) {
            std::string field;
            // How much of the field stood between quotes: a CR there is no line end.
            std::size_t quoted = 0;
            if (quoting != PlainQuoting::Never && i < text.size() && text[i] == '"') {
                bool needed = false;
                bool closed = false;
                std::size_t j = i + 1;
                while (j < text.size()) {
                    if (text[j] == '"') {
                        if (j + 1 < text.size() && text[j + 1] == '"') {
                            field += '"';
                            needed = true;
                            j += 2;
                            continue;
                        }
                        closed = true;
                        ++j;
                        break;
                    }
                    needed = needed || text[j] == separator || text[j] == '\n' || text[j] == '\r';
                    field += text[j++];
                }
                if (!closed)
                    return std::nullopt;
                if (quoting == PlainQuoting::WhenNeeded && !needed)
                    field = '"' + field + '"';
                else
                    quoted = field.size();
                i = j;
            }
            while (i < text.size() && text[i] != separator && text[i] != '\n')
                field += text[i++];
            if (i < text.size() && text[i] == separator) {
                fields.push_back(field);
                ++i;
                continue;
            }
            if (field.size() > quoted && !field.empty() && field.back() == '\r')
                field.pop_back();
            fields.push_back(field);
            if (i < text.size())
                ++i;
            break;
        }
        records.push_back(fields);
    }
    return records;
}

inline bool plainHeaderLine(std::string_view line, std::string_view key) {
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line.substr(0, key.size()) == key && line.substr(key.size(), 1) == "\t" &&
           line.find('\t', key.size() + 1) == std::string_view::npos;
}

// The cards of a table (.tsv when tabs, else .csv with the separator its first record shows).
inline std::optional<Cards> plainTable(std::string_view text, bool tabs) {
    const std::size_t first = text.find('\n');
    const std::size_t second = first == std::string_view::npos ? first : text.find('\n', first + 1);
    const std::string_view line1 = text.substr(0, first);
    const std::string_view line2 = first == std::string_view::npos
                                       ? std::string_view()
                                       : text.substr(first + 1, second - first - 1);
    const bool header =
        first != std::string_view::npos &&
        ((plainHeaderLine(line1, "Title:") && plainHeaderLine(line2, "Author:")) ||
         (plainHeaderLine(line1, "Заголовок:") && plainHeaderLine(line2, "Автор:")));
    char separator = '\t';
    if (!tabs && !plainHeaderLine(line1, "Title:") && !plainHeaderLine(line1, "Заголовок:")) {
        // The first record runs to the first LF outside quotes.
        std::size_t end = 0;
        for (bool inQuotes = false; end < text.size() && (inQuotes || text[end] != '\n'); ++end)
            inQuotes = text[end] == '"' ? !inQuotes : inQuotes;
        separator = ',';
        for (const char candidate : {',', ';', '\t'}) {
            const auto records =
                plainRecords(text.substr(0, end), candidate, PlainQuoting::Always, 1);
            if (records && !records->empty() && records->front().size() >= 2) {
                separator = candidate;
                break;
            }
        }
    }
    const PlainQuoting quoting = header              ? PlainQuoting::Never
                                 : separator == '\t' ? PlainQuoting::WhenNeeded
                                                     : PlainQuoting::Always;
    if (header)
        text.remove_prefix(second == std::string_view::npos ? text.size() : second + 1);
    const std::optional<Records> records = plainRecords(text, separator, quoting);
    if (!records)
        return std::nullopt;
    Cards cards;
    for (const auto& fields : *records)
        addPlainCard(fields[0], fields.size() > 1 ? fields[1] : std::string(), cards);
    return cards;
}

// ---- Files made from the stream (the stream is list_model.h's ByteStream)

template <class Stream> std::string streamField(Stream& in) {
    static const char* const kPieces[] = {"a",    "дом", "Ё", "日", "\"",     " ",
                                          "say ", ",",   ";", "😀",  "Жук",    "\"hi\"",
                                          "\"\"", "x\"", "№", "  ", "Title:", "#"};
    constexpr int kCount = static_cast<int>(sizeof kPieces / sizeof *kPieces);
    std::string text;
    const int pieces = in.below(4);
    for (int i = 0; i < pieces; ++i)
        text += kPieces[in.below(kCount)];
    return text;
}

// A field as a table writer puts it: as it is, or quoted with its quotes doubled and perhaps a
// line break, a tab or the separator inside.
template <class Stream> std::string streamTableField(Stream& in, char separator, bool mayQuote) {
    std::string text = streamField(in);
    if (!mayQuote || in.below(3) != 0) {
        // Unquoted: a quote may not open it where quoting is always read.
        if (separator != '\t' && !text.empty() && text.front() == '"')
            text.insert(text.begin(), 'z');
        return text;
    }
    static const char* const kInside[] = {"\r\n", "\n", "\t", ",", ";", "\r"};
    if (in.below(2) == 0)
        text += kInside[in.below(6)] + streamField(in);
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

struct CardFile {
    std::string name; // with the extension that tells its format
    CardFormat format;
    std::string text; // UTF-8, before encoding
    std::optional<Cards> cards;
};

template <class Stream> CardFile streamTable(Stream& in, bool largeFiles) {
    static const char kSeparators[] = {'\t', ',', ';', '\t'};
    const int kind = in.below(5);
    const bool kwordQuiz = kind == 4;
    const char separator = kwordQuiz ? '\t' : kSeparators[kind];
    const bool tsv = separator == '\t' && !kwordQuiz && in.below(2) == 0;
    const std::string lineEnd = in.below(2) == 0 ? "\r\n" : "\n";
    std::string rows;
    const int count = in.below(7);
    for (int r = 0; r < count; ++r) {
        switch (in.below(5)) {
        case 0: // a blank row, or one of separators only
            rows += std::string(static_cast<std::size_t>(in.below(3)), separator) + lineEnd;
            continue;
        case 1: // one field
            rows += streamTableField(in, separator, !kwordQuiz) + lineEnd;
            continue;
        default: {
            const int fields = 2 + in.below(2);
            for (int f = 0; f < fields; ++f)
                rows += (f == 0 ? "" : std::string(1, separator)) +
                        streamTableField(in, separator, !kwordQuiz);
            rows += lineEnd;
        }
        }
    }
    // Occasionally thousands of cards, so that the close writes long lists.
    if (largeFiles && in.below(40) == 0 && !rows.empty()) {
        const std::string once = rows;
        while (rows.size() < (std::size_t{200} << 10))
            rows += once;
    }
    std::string text;
    if (kwordQuiz) {
        text = in.below(2) == 0 ? "Title:\t" + streamField(in) + "\nAuthor:\t\n"
                                : "Заголовок:\tСлова, часть 1\nАвтор:\t" + streamField(in) + "\n";
        text += rows;
        // The empty rows KWordQuiz ends its export with.
        for (int r = in.below(16); r > 0; --r)
            text += "\t\n";
    } else {
        text = rows;
        if (in.below(4) == 0 && !text.empty() && text.back() == '\n')
            text.resize(text.size() - (text.ends_with("\r\n") ? 2 : 1)); // no last line end
    }
    return {tsv ? "cards.tsv" : "cards.csv",
            tsv ? CardFormat::TabSeparated : CardFormat::CommaSeparated, text,
            plainTable(text, tsv)};
}

inline std::string xmlEscaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '&')
            out += "&amp;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

// KVTML entries with two, one or no translations, texts empty or missing, comments.
template <class Stream> CardFile streamKvtml(Stream& in) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kvtml version=\"2.0\">\n"
                       "<entries>\n";
    Cards cards;
    for (int e = in.below(6); e > 0; --e) {
        const bool has0 = in.below(4) != 0, has1 = in.below(3) != 0;
        const std::string question = in.below(4) == 0 ? "\r\n" : streamField(in);
        const std::string answer = streamField(in);
        const std::string comment = in.below(3) == 0 ? streamField(in) : std::string();
        text += "<entry id=\"" + std::to_string(e) + "\">";
        if (has0)
            text += "<translation id=\"0\"><text>" + xmlEscaped(question) + "</text>" +
                    (comment.empty() ? "" : "<comment>" + xmlEscaped(comment) + "</comment>") +
                    "</translation>";
        if (has1)
            text +=
                "<translation id=\"1\">" +
                (answer.empty() && in.below(2) == 0 ? std::string("<text/>")
                                                    : "<text>" + xmlEscaped(answer) + "</text>") +
                "</translation>";
        text += "</entry>\n";
        // XML reads CR LF as LF.
        const std::string q = has0 ? (question == "\r\n" ? "\n" : question) : std::string();
        if (has1)
            addPlainCard(q, answer, cards);
        else if (has0 && !comment.empty())
            addPlainCard(q, comment, cards);
    }
    text += "</entries>\n</kvtml>\n";
    return {"cards.kvtml", CardFormat::Kvtml, text, cards};
}

// An Anki export: its header lines, then notes, with a column of tags now and then.
template <class Stream> CardFile streamAnki(Stream& in) {
    const bool comma = in.below(2) == 0;
    const char separator = comma ? ',' : '\t';
    const bool tags = in.below(2) == 0;
    std::string text = std::string("#separator:") + (comma ? "Comma" : "tab") + "\n#html:false\n";
    if (tags)
        text += "#tags column:3\n";
    std::string body;
    for (int r = in.below(6); r > 0; --r) {
        if (in.below(5) == 0) {
            body += "\n";
            continue;
        }
        const int fields = tags ? 3 : 1 + in.below(3);
        std::string record;
        for (int f = 0; f < fields; ++f)
            record += (f == 0 ? "" : std::string(1, separator)) + streamTableField(in, ',', true);
        // A line that starts with '#' right after the header would be a header line.
        body += (record.starts_with('#') ? "z" : "") + record + "\n";
    }
    text += body;
    std::optional<Cards> cards;
    if (const std::optional<Records> records =
            plainRecords(body, separator, PlainQuoting::Always)) {
        cards.emplace();
        for (const auto& fields : *records) {
            if (fields.size() == 1 && fields[0].empty())
                continue;
            // A note without the column of tags the header names is damage.
            if (tags && fields.size() < 3) {
                cards.reset();
                break;
            }
            addPlainCard(fields[0], fields.size() > 1 ? fields[1] : std::string(), *cards);
        }
    }
    return {"cards.txt", CardFormat::AnkiExport, text, cards};
}

} // namespace lexorin::core::model
