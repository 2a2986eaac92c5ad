// Tables (*.tsv, *.tab, *.csv): the first two fields of a record are the question and the
// answer, further fields are left out; a record of one field is a question without an answer,
// and a blank line (a record of one empty field) is no card.
#include "card_reader.h"
#include "cp1251.h"
#include "delimited_text.h"

#include <array>
#include <optional>

namespace lexorin::core {

namespace {

// What is read, a piece at a time, in Windows-1251 where the whole piece fits it: converted in
// one sweep, it is split and stored without converting each field apart. A record that a piece
// leaves unfinished is recoded when the next one is read the other way.
class TableReader final : public CardTextReader {
public:
    TableReader(CardSink& sink, char separator)
        : m_text(separator, [this, &sink](std::span<const std::string_view> fields, std::size_t) {
              if (fields.size() == 1 && fields[0].empty())
                  return;
              const std::string_view answer = fields.size() > 1 ? fields[1] : std::string_view();
              if (m_inCp1251)
                  sink.addCp1251(fields[0], answer, !m_text.recordIsPlain());
              else
                  sink.add(fields[0], answer);
          }) {}

    void read(std::string_view text) override {
        m_cp1251.resize(text.size());
        const char* const end = writeUtf8AsCp1251(text, m_cp1251.data());
        if (end != nullptr && (m_inCp1251 || m_text.recodeHeld(&appendUtf8AsCp1251))) {
            m_inCp1251 = true;
            m_text.read(
                std::string_view(m_cp1251.data(), static_cast<std::size_t>(end - m_cp1251.data())));
            return;
        }
        if (m_inCp1251) {
            // Windows-1251 text always has a UTF-8 form.
            m_text.recodeHeld([](std::string_view cp1251, std::string& out) {
                appendCp1251AsUtf8(cp1251, out);
                return true;
            });
            m_inCp1251 = false;
        }
        m_text.read(text);
    }
    void end() override { m_text.end(); }

private:
    std::string m_cp1251;
    bool m_inCp1251 = false;
    DelimitedText m_text;
};

// The separator of a comma-separated table is chosen by its first record, which is held back
// until it is whole: the first of comma, semicolon and tab that splits it into two or more
// fields.
class CommaTableReader final : public CardTextReader {
public:
    explicit CommaTableReader(CardSink& sink) : m_sink(sink) {}

    void read(std::string_view text) override {
        if (m_table) {
            m_table->read(text);
            return;
        }
        const std::size_t from = m_first.size();
        m_first.append(text);
        // The first record ends at the first LF outside quotes.
        for (std::size_t i = from; i < m_first.size(); ++i) {
            const char c = m_first[i];
            if (c == '"') {
                m_quoted = !m_quoted;
            } else if (c == '\n' && !m_quoted) {
                start(i);
                return;
            }
        }
    }

    void end() override {
        if (!m_table)
            start(std::string::npos);
        m_table->end();
    }

private:
    static std::size_t fieldsOf(std::string_view record, char separator) {
        std::size_t count = 0;
        DelimitedText probe(separator,
                            [&count](std::span<const std::string_view> fields, std::size_t) {
                                if (count == 0)
                                    count = fields.size();
                            });
        probe.read(record);
        try {
            probe.end();
        } catch (const std::exception&) {
            // An unclosed quote is reported by the table itself.
        }
        return count;
    }

    // Chooses the separator by the first record, which ends at recordEnd, and reads the text
    // held so far.
    void start(std::size_t recordEnd) {
        const std::string_view record = std::string_view(m_first).substr(0, recordEnd);
        char separator = ',';
        for (const char candidate : {',', ';', '\t'}) {
            if (fieldsOf(record, candidate) >= 2) {
                separator = candidate;
                break;
            }
        }
        m_table.emplace(m_sink, separator);
        std::string held;
        held.swap(m_first);
        m_table->read(held);
    }

    CardSink& m_sink;
    std::string m_first;
    bool m_quoted = false;
    std::optional<TableReader> m_table;
};

} // namespace

std::unique_ptr<CardTextReader> makeTabTableReader(CardSink& sink) {
    return std::make_unique<TableReader>(sink, '\t');
}

std::unique_ptr<CardTextReader> makeCommaTableReader(CardSink& sink) {
    return std::make_unique<CommaTableReader>(sink);
}

} // namespace lexorin::core
