// Anki's plain-text export: header lines at the top, then one note per record.
//
// The header lines each start with '#' and hold "key:value": "#separator:" names the separator
// (Tab, Comma, Semicolon, Space, Pipe, Colon in any case, or a single character; a tab when
// there is no such line), "#html:true" marks the fields as HTML, and "#tags column:",
// "#deck column:", "#notetype column:" and "#guid column:" give the (1-based) columns that hold
// no card text. Other header lines ("#columns:", "#deck:", "#if matches:", ...) are passed by.
// The first two remaining columns are the question and the answer. A note whose question and
// answer are both empty (after HTML is turned into text) is no card; one with only an answer is.
#include "core/formats/card_format_error.h"
#include "core/formats/card_reader.h"
#include "core/formats/delimited_text.h"
#include "core/formats/html_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <optional>
#include <vector>

namespace lexorin::core {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

class AnkiReader final : public CardTextReader {
public:
    explicit AnkiReader(CardSink& sink) : m_sink(sink) {}

    void read(std::string_view text) override {
        while (!m_body && !text.empty()) {
            const std::size_t lineEnd = text.find('\n');
            if (m_header.empty() && text.front() != '#') {
                startBody();
                break;
            }
            m_header.append(text.substr(0, lineEnd));
            if (lineEnd == std::string_view::npos)
                return;
            text.remove_prefix(lineEnd + 1);
            headerLine();
        }
        if (m_body && !text.empty())
            m_body->read(text);
    }

    void end() override {
        if (!m_body && !m_header.empty())
            headerLine();
        if (!m_body)
            startBody();
        m_body->end();
    }

private:
    // The header line held in m_header, which ends at its LF.
    void headerLine() {
        std::string_view line = m_header;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::size_t colon = line.find(':');
        const std::string key = lower(line.substr(0, colon));
        const std::string_view value =
            colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
        if (key == "#separator")
            m_separator = separatorOf(value);
        else if (key == "#html")
            m_html = lower(value) == "true";
        else if (key == "#tags column" || key == "#deck column" || key == "#notetype column" ||
                 key == "#guid column")
            m_otherColumns.push_back({columnOf(value), std::string(line)});
        m_header.clear();
        ++m_line;
    }

    char separatorOf(std::string_view value) const {
        static constexpr std::array<std::pair<std::string_view, char>, 6> kNames = {{
            {"tab", '\t'},
            {"comma", ','},
            {"semicolon", ';'},
            {"space", ' '},
            {"pipe", '|'},
            {"colon", ':'},
        }};
        const std::string name = lower(value);
        for (const auto& [text, separator] : kNames) {
            if (name == text)
                return separator;
        }
        if (value.size() == 1 && value.front() != '"' && value.front() != '\n')
            return value.front();
        throw CardFormatError(m_line,
                              "неизвестный разделитель полей «" + excerpt(value) + "» в заголовке");
    }

    std::size_t columnOf(std::string_view value) const {
        std::size_t column = 0;
        const auto [end, error] =
            std::from_chars(value.data(), value.data() + value.size(), column);
        if (error != std::errc() || end != value.data() + value.size() || column == 0)
            throw CardFormatError(m_line,
                                  "неверный номер столбца «" + excerpt(value) + "» в заголовке");
        return column;
    }

    void startBody() {
        m_body.emplace(
            m_separator,
            [this](std::span<const std::string_view> fields, std::size_t line) {
                record(fields, line);
            },
            m_line);
    }

    void record(std::span<const std::string_view> fields, std::size_t line) {
        if (fields.size() == 1 && fields[0].empty())
            return;
        for (const OtherColumn& other : m_otherColumns) {
            if (other.column > fields.size())
                throw CardFormatError(line, "в записи нет столбца " + std::to_string(other.column) +
                                                ", названного в заголовке «" +
                                                excerpt(other.header) + "»");
        }
        std::array<std::string_view, 2> texts;
        std::size_t found = 0;
        for (std::size_t i = 0; i < fields.size() && found < texts.size(); ++i) {
            const bool other =
                std::any_of(m_otherColumns.begin(), m_otherColumns.end(),
                            [&](const OtherColumn& column) { return column.column == i + 1; });
            if (!other)
                texts[found++] = fields[i];
        }
        if (m_html) {
            const std::string question = plainTextOfHtml(texts[0]);
            const std::string answer = plainTextOfHtml(texts[1]);
            if (!question.empty() || !answer.empty())
                m_sink.add(question, answer);
        } else if (!texts[0].empty() || !texts[1].empty()) {
            m_sink.add(texts[0], texts[1]);
        }
    }

    struct OtherColumn {
        std::size_t column;
        std::string header;
    };

    CardSink& m_sink;
    // The header line being read, and the line it is (the body's first line once read).
    std::string m_header;
    std::size_t m_line = 1;
    char m_separator = '\t';
    bool m_html = false;
    std::vector<OtherColumn> m_otherColumns;
    std::optional<DelimitedText> m_body;
};

} // namespace

std::unique_ptr<CardTextReader> makeAnkiReader(CardSink& sink) {
    return std::make_unique<AnkiReader>(sink);
}

} // namespace lexorin::core
