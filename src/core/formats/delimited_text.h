#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lexorin::core {

// Splits text into records of fields the way RFC 4180 reads them, as the text streams in, in
// pieces split anywhere: a record ends at LF (a CR right before it belongs to the line end);
// fields are parted by the separator; a field that starts with '"' is quoted and runs to the
// next lone '"', holding separators, line breaks and doubled quotes ("" for one "). Lenient
// where files commonly stray: a '"' inside an unquoted field is text, and text after a quoted
// field's closing quote is added to it. A quoted field still open at the end of the text is
// damage: end() throws CardFormatError naming the line the field started on.
class DelimitedText {
public:
    // How a '"' at the start of a field is taken.
    enum class Quoting {
        // It opens a quoted field.
        Always,
        // It opens a quoted field only where the quotes are needed: the field holds a doubled
        // quote, the separator or a line break before its closing quote. Otherwise the field
        // is text as it stands, quotes and all ("hi" stays "hi", as does "hi" there): tables
        // that programs write without quoting hold such fields, and a writer that quotes does so
        // where it must.
        WhenNeeded,
        // Never: every '"' is text.
        Never,
    };

    // Called with the fields of each record (at least one) and the line it started on,
    // counted from 1. The fields are only valid during the call.
    using RecordHandler =
        std::function<void(std::span<const std::string_view> fields, std::size_t line)>;

    // The text starts on line firstLine of its file.
    DelimitedText(char separator, RecordHandler onRecord, std::size_t firstLine = 1,
                  Quoting quoting = Quoting::Always);

    void read(std::string_view text);
    void end();

    // Writes out how convert puts one piece of text: false when it cannot.
    using Recoding = bool (*)(std::string_view text, std::string& out);
    // Gives the text of the record begun and not yet ended in another encoding, so that what
    // follows may be read in that one; false, with nothing changed, when convert cannot put it.
    bool recodeHeld(Recoding convert);

    // During a record's handler: whether its fields are known to hold no line break and no
    // tab (when false, they may or may not).
    bool recordIsPlain() const noexcept { return m_plainRecord; }

    // Whether no record is begun and not yet ended: the text may then be split by someone else
    // up to a record's end, telling the lines it passed with passLines().
    bool idle() const noexcept {
        return !m_any && m_state == State::FieldStart && m_fieldCount == 0 && m_field.empty();
    }
    void passLines(std::size_t lines) noexcept { m_line += lines; }

    // The line the next text read belongs to, counted from 1.
    std::size_t line() const noexcept { return m_line; }

private:
    enum class State { FieldStart, Unquoted, Quoted, QuoteInQuoted };

    void endField();
    // At a quoted field's closing quote: under Quoting::WhenNeeded a field that did not need its
    // quotes becomes the text it stands for.
    void closeQuotes();
    void endRecord();
    // Reads the record at the start of text when the whole of it is there and holds no quote,
    // without copying its fields; returns the bytes read, or 0 when the record is not such.
    std::size_t readPlainRecord(std::string_view text);
    const char* nextStop(const char* p, const char* end) const;

    char m_separator;
    RecordHandler m_onRecord;
    // Bytes that end an unquoted run: the separator, LF and '"'.
    bool m_stops[256] = {};
    std::vector<std::string> m_fields;
    // The fields handed on.
    std::vector<std::string_view> m_views;
    std::size_t m_fieldCount = 0;
    std::string m_field;
    // The field's length when its closing quote came: a CR before LF beyond it is a line end.
    std::size_t m_quotedLength = 0;
    bool m_wasQuoted = false;
    Quoting m_quoting = Quoting::Always;
    // Whether the quoted field being read has shown that it needs its quotes.
    bool m_quotesNeeded = false;
    State m_state = State::FieldStart;
    std::size_t m_line = 1;
    std::size_t m_recordLine = 1;
    std::size_t m_fieldLine = 1;
    bool m_any = false;
    // Whether records without quotes may be read by readPlainRecord: not when the separator
    // is a byte that ends a record or starts a quoted field.
    bool m_plainRecords = true;
    bool m_plainRecord = false;
};

} // namespace lexorin::core
