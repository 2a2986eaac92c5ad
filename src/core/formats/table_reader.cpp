// Tables (*.tsv, *.tab, *.csv): the first two fields of a record are the question and the
// answer, further fields are left out; a record of one field is a question without an answer.
// A record whose question and answer are both empty once unquoted (a blank line, ",", "\t\t",
// "\"\",x" with x left out) is no card: spreadsheets and other programs end their tables with
// such rows. A field of blanks is text, as a dictionary line of blanks is, and an answer without
// a question is a card.
//
// Quotes: a comma or semicolon table is quoted as RFC 4180 has it. A tab table is written by most
// programs without quoting, so a field there is quoted only where it needs its quotes (see
// DelimitedText::Quoting::WhenNeeded); one that starts with KWordQuiz's header (card_format.h)
// holds no quoting at all, and the header is no card.
#include "core/formats/card_format.h"
#include "core/formats/card_reader.h"
#include "core/formats/delimited_text.h"
#include "core/formats/table_sweep.h"
#include "core/text/cp1251.h"

#include <array>
#include <cstring>
#include <optional>

namespace lexorin::core {

namespace {

// What is read, a piece at a time, in Windows-1251 where the whole piece fits it: converted in
// one sweep, it is split and stored without converting each field apart. A record that a piece
// leaves unfinished is recoded when the next one is read the other way.
//
// Records without quotes or line breaks inside, whose texts fit Windows-1251, are converted,
// split and stored in one sweep straight into the sink's block (readPlain); the others, and a
// record a piece leaves unfinished, go through DelimitedText (readRecords). Where the processor
// has the instructions, the records of the commonest kind are swept first, sixteen bytes a step
// across fields and records (sweepTableRecords); readPlain takes each record the sweep leaves.
class TableReader final : public CardTextReader {
public:
    TableReader(CardSink& sink, char separator, bool sweep)
        : m_sink(sink), m_separator(separator),
          m_convert(separator == '\t'
                        ? std::string_view("\t\n\r\"")
                        : std::string_view(std::string{separator, '\n', '\r', '"', '\t'})),
          m_text(separator, recordHandler(), 1,
                 separator == '\t' ? DelimitedText::Quoting::WhenNeeded
                                   : DelimitedText::Quoting::Always),
          m_header(separator == '\t' ? Header::Undecided : Header::Absent) {
        m_plain = separator != '\n' && separator != '\r' && separator != '"' &&
                  static_cast<unsigned char>(separator) < 0x80;
        m_sweep = m_plain && sweep && canSweepTables();
    }

    void read(std::string_view text) override {
        if (m_header == Header::Undecided) {
            m_held.append(text);
            if (!decideHeader(false))
                return;
            std::string held;
            held.swap(m_held);
            readText(held);
            return;
        }
        readText(text);
    }
    void end() override {
        if (m_header == Header::Undecided) {
            decideHeader(true);
            std::string held;
            held.swap(m_held);
            readText(held);
        }
        m_text.end();
    }
    bool checksUtf8() const override { return true; }

private:
    enum class Header { Undecided, Found, Absent };

    DelimitedText::RecordHandler recordHandler() {
        return [this](std::span<const std::string_view> fields, std::size_t) {
            const std::string_view answer = fields.size() > 1 ? fields[1] : std::string_view();
            if (fields[0].empty() && answer.empty())
                return;
            if (m_inCp1251)
                m_sink.addCp1251(fields[0], answer, !m_text.recordIsPlain());
            else
                m_sink.add(fields[0], answer);
        };
    }

    // Whether the text held so far tells whether the table starts with KWordQuiz's header (at
    // the end of the text it always does); when found, the header is dropped from it and the
    // table is read without quoting.
    //
    // The text held is looked at only where it grew (m_heldLooked), so that a long first or
    // second line is not searched again for each piece.
    bool decideHeader(bool atEnd) {
        const std::string_view held = m_held;
        const auto withoutEnd = [](std::string_view line) {
            return line.ends_with('\r') ? line.substr(0, line.size() - 1) : line;
        };
        const std::size_t looked = m_heldLooked;
        m_heldLooked = held.size();
        if (m_firstLineEnd == std::string_view::npos) {
            m_firstLineEnd = held.find('\n', looked);
            if (m_firstLineEnd == std::string_view::npos && !atEnd) {
                // Wait for the rest of the first line only while it may still be a title line.
                if (couldStartTitle(held, looked))
                    return false;
                m_header = Header::Absent;
                return true;
            }
            if (!isKWordQuizTitleLine(withoutEnd(held.substr(0, m_firstLineEnd)))) {
                m_header = Header::Absent;
                return true;
            }
        }
        const std::size_t first = m_firstLineEnd;
        const std::size_t second =
            first == std::string_view::npos ? first : held.find('\n', std::max(first + 1, looked));
        if (second == std::string_view::npos && !atEnd)
            return false;
        const std::string_view secondLine =
            first == std::string_view::npos
                ? std::string_view()
                : withoutEnd(held.substr(first + 1, second == std::string_view::npos
                                                        ? std::string_view::npos
                                                        : second - first - 1));
        if (!isKWordQuizHeader(withoutEnd(held.substr(0, first)), secondLine)) {
            m_header = Header::Absent;
            return true;
        }
        m_header = Header::Found;
        m_held.erase(0, second == std::string_view::npos ? m_held.size() : second + 1);
        m_text = DelimitedText(m_separator, recordHandler(), 3, DelimitedText::Quoting::Never);
        return true;
    }

    // Whether text, the start of a first line, may still turn out a title line; text up to
    // `looked` was one already.
    static bool couldStartTitle(std::string_view text, std::size_t looked) {
        for (const std::string_view key :
             {std::string_view("Title:\t"), std::string_view("Заголовок:\t")}) {
            if (text.size() <= key.size()
                    ? key.starts_with(text)
                    : text.starts_with(key) &&
                          text.find('\t', std::max(key.size(), looked)) == std::string_view::npos)
                return true;
        }
        return false;
    }

    void readText(std::string_view text) {
        while (!text.empty()) {
            if (m_plain && m_text.idle()) {
                text.remove_prefix(readPlain(text));
                if (text.empty())
                    break;
            }
            // Up to the next LF, where the record may end.
            const auto* lf = static_cast<const char*>(std::memchr(text.data(), '\n', text.size()));
            const std::size_t upTo =
                lf == nullptr ? text.size() : static_cast<std::size_t>(lf - text.data()) + 1;
            readRecords(text.substr(0, upTo));
            text.remove_prefix(upTo);
        }
    }

    // Reads the whole plain records at the start of text into the sink; returns the bytes read.
    std::size_t readPlain(std::string_view text) {
        constexpr std::size_t kLeastRoom = std::size_t{4} << 10;
        std::size_t read = 0;
        std::size_t lines = 0;
        std::size_t wanted = kLeastRoom;
        while (read < text.size()) {
            if (m_sweep && wanted == kLeastRoom) {
                const SweptRecords swept =
                    sweepTableRecords(text.substr(read), m_separator, m_sink);
                read += swept.bytes;
                lines += swept.lines;
                if (read == text.size())
                    break;
            }
            std::size_t room = 0;
            char* const at = m_sink.cp1251Room(wanted, room);
            if (at == nullptr)
                break;
            // The card is never longer than its record and two more bytes.
            const std::size_t window = std::min(text.size() - read, room - 4);
            const std::string_view record = text.substr(read, window);
            const std::size_t length = plainRecord(record, at);
            if (length == kNotPlain)
                break;
            if (length == kCut) {
                // Not whole in this piece, or longer than the room.
                if (window == text.size() - read || room >= (std::size_t{64} << 20))
                    break;
                wanted = 2 * room;
                continue;
            }
            wanted = kLeastRoom;
            read += length;
            ++lines;
        }
        m_text.passLines(lines);
        return read;
    }

    // What plainRecord found instead of a plain record: one that is not, or the end of the
    // text before the record's end.
    static constexpr std::size_t kNotPlain = 0;
    static constexpr std::size_t kCut = std::string_view::npos;
    static constexpr std::size_t kSeparator = std::string_view::npos - 1;

    // Converts and stores the record at the start of text when it is plain; returns its length
    // with its line end, kNotPlain or kCut.
    std::size_t plainRecord(std::string_view text, char* at) {
        // After a field: the length of the line end at i (LF or CR LF), kSeparator, kNotPlain
        // or kCut.
        const auto afterField = [&text, this](std::size_t i) -> std::size_t {
            if (i == text.size())
                return kCut;
            if (text[i] == '\n')
                return 1;
            if (text[i] == m_separator)
                return kSeparator;
            if (text[i] != '\r')
                return kNotPlain;
            if (i + 1 == text.size())
                return kCut;
            return text[i + 1] == '\n' ? 2 : kNotPlain;
        };
        const Cp1251UpToStops::Result question = m_convert(text, at);
        std::size_t p = question.read;
        char* const answerAt = question.end + 2;
        char* answerEnd = answerAt;
        std::size_t end = afterField(p);
        if (end == kSeparator) {
            const Cp1251UpToStops::Result answer = m_convert(text.substr(p + 1), answerAt);
            p += 1 + answer.read;
            answerEnd = answer.end;
            end = afterField(p);
            if (end == kSeparator) {
                // Further fields are left out: up to the LF, with no quote to open a field that
                // could hold one.
                const std::size_t stop = text.find_first_of("\n\"", p);
                if (stop == std::string_view::npos)
                    return kCut;
                if (text[stop] == '"' || !isValidUtf8(text.substr(p, stop - p)))
                    return kNotPlain;
                p = stop;
                end = 1;
            }
        }
        if (end == kCut || end == kNotPlain)
            return end;
        // A record of two empty texts is no card.
        if (question.end != at || answerEnd != answerAt) {
            std::memcpy(question.end, "\r\n", 2);
            std::memcpy(answerEnd, "\r\n", 2);
            m_sink.commitCp1251(static_cast<std::size_t>(question.end - at),
                                static_cast<std::size_t>(answerEnd - answerAt));
        }
        return p + end;
    }

    // Reads text through DelimitedText, as Windows-1251 where it fits.
    void readRecords(std::string_view text) {
        if (!isValidUtf8(text))
            throw NotUtf8Text{};
        m_cp1251.resize(text.size());
        const char* const end = writeUtf8AsCp1251(text, m_cp1251.data());
        // A record is recoded at most once, when it meets text outside Windows-1251: it goes on
        // in UTF-8 to its end, however long it is and however its lines mix.
        if (end != nullptr && (m_inCp1251 || m_text.idle())) {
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

    CardSink& m_sink;
    char m_separator;
    bool m_plain = false;
    // Whether plain records are swept sixteen bytes a step (sweepTableRecords) before the rest.
    bool m_sweep = false;
    Cp1251UpToStops m_convert;
    std::string m_cp1251;
    bool m_inCp1251 = false;
    DelimitedText m_text;
    Header m_header;
    // The text held until the header is decided, how much of it has been looked at, and where
    // its first line ends once that is known.
    std::string m_held;
    std::size_t m_heldLooked = 0;
    std::size_t m_firstLineEnd = std::string_view::npos;
};

// The separator of a comma-separated table is chosen by its first record, which is held back
// until it is whole: the first of comma, semicolon and tab that splits it into two or more
// fields.
class CommaTableReader final : public CardTextReader {
public:
    CommaTableReader(CardSink& sink, bool sweep) : m_sink(sink), m_sweep(sweep) {}
    // All of the text goes to the table, which checks it.
    bool checksUtf8() const override { return true; }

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
        // KWordQuiz's export starts with its header, whose title may hold any of them.
        const std::string_view line = record.substr(0, record.find('\n'));
        const bool header =
            isKWordQuizTitleLine(line.ends_with('\r') ? line.substr(0, line.size() - 1) : line);
        char separator = header ? '\t' : ',';
        for (const char candidate : {',', ';', '\t'}) {
            if (!header && fieldsOf(record, candidate) >= 2) {
                separator = candidate;
                break;
            }
        }
        m_table.emplace(m_sink, separator, m_sweep);
        std::string held;
        held.swap(m_first);
        m_table->read(held);
    }

    CardSink& m_sink;
    bool m_sweep;
    std::string m_first;
    bool m_quoted = false;
    std::optional<TableReader> m_table;
};

} // namespace

std::unique_ptr<CardTextReader> makeTabTableReader(CardSink& sink, bool sweep) {
    return std::make_unique<TableReader>(sink, '\t', sweep);
}

std::unique_ptr<CardTextReader> makeCommaTableReader(CardSink& sink, bool sweep) {
    return std::make_unique<CommaTableReader>(sink, sweep);
}

} // namespace lexorin::core
