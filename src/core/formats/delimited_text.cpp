/*
 * Splits streamed text into records of fields and hands each record, with the line it started on,
 * to the handler. read() first tries readPlainRecord, which passes string_views straight into the
 * caller's text for a complete record with no opening quote; otherwise a byte-level state machine
 * (FieldStart, Unquoted, Quoted, QuoteInQuoted) copies bytes into m_field and moves each finished
 * field into the reused m_fields. Because state survives between read() calls, a record may be
 * split anywhere, and end() must be called once after the last piece to flush it.
 */
#include "core/formats/delimited_text.h"

#include "core/formats/card_format_error.h"
#include "core/text/simd.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace lexorin::core {

DelimitedText::DelimitedText(char separator, RecordHandler onRecord, std::size_t firstLine,
                             Quoting quoting)
    : m_separator(separator), m_onRecord(std::move(onRecord)), m_line(firstLine),
      m_recordLine(firstLine), m_fieldLine(firstLine) {
    m_quoting = quoting;
    // m_stops drives the byte-by-byte scan of an unquoted run; '"' stops it only so that it can be
    // appended as text.
    m_stops[static_cast<unsigned char>(separator)] = true;
    m_stops[static_cast<unsigned char>('\n')] = true;
    m_stops[static_cast<unsigned char>('"')] = quoting != Quoting::Never;
    m_plainRecords = separator != '\r' && separator != '\n' && separator != '"';
}

void DelimitedText::endField() {
    if (m_fields.size() <= m_fieldCount)
        m_fields.emplace_back();
    // Swapping leaves the field's buffer in m_fields and an old, cleared buffer in m_field, so the
    // buffers' storage is reused from record to record.
    m_fields[m_fieldCount].swap(m_field);
    m_field.clear();
    ++m_fieldCount;
    m_wasQuoted = false;
    m_quotesNeeded = false;
    m_quotedLength = 0;
}

void DelimitedText::closeQuotes() {
    // Example: for "hi" there, the Quoted state gathers hi, this re-wraps it as "hi", and the
    // Unquoted run then appends " there".
    if (m_quoting == Quoting::WhenNeeded && !m_quotesNeeded) {
        // Nothing in it was doubled, so the field's text is its content between the quotes.
        std::string text;
        text.reserve(m_field.size() + 2);
        text += '"';
        text += m_field;
        text += '"';
        m_field.swap(text);
        m_wasQuoted = false;
        return;
    }
    // Recorded so endRecord can tell a CR inside the quotes from one after them: for "a\r"\r\n the
    // field is a\r\r with length 2 at the quote, so only the last CR is dropped.
    m_quotedLength = m_field.size();
}

void DelimitedText::endRecord() {
    // A CR before the LF belongs to the line end, unless it was inside the quotes.
    if (!m_field.empty() && m_field.back() == '\r' &&
        (!m_wasQuoted || m_field.size() > m_quotedLength))
        m_field.pop_back();
    endField();
    // The views point into m_fields, so they stay valid only until the loop below clears them.
    m_views.assign(m_fields.begin(), m_fields.begin() + static_cast<std::ptrdiff_t>(m_fieldCount));
    m_onRecord(m_views, m_recordLine);
    // The strings keep their room for the next record.
    for (std::size_t i = 0; i < m_fieldCount; ++i)
        m_fields[i].clear();
    m_fieldCount = 0;
    m_state = State::FieldStart;
    m_any = false;
}

// The first of the separator, LF, '"', CR and tab in [p, end), or end.
const char* DelimitedText::nextStop(const char* p, const char* end) const {
    // CR and tab are not field boundaries; they only feed the plain flag.
    const std::array<char, 5> stops = {m_separator, '\n', '"', '\r', '\t'};
    return simd::findFirstOf(p, end, stops);
}

std::size_t DelimitedText::readPlainRecord(std::string_view text) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    m_views.clear();
    const char* field = begin;
    // Whether the record holds no line break and no tab but its line end.
    bool plain = true;
    for (const char* p = begin;;) {
        const char* const stop = nextStop(p, end);
        // Without an LF the record is unfinished; returning 0 leaves it to the copying state
        // machine.
        if (stop == end)
            return 0;
        const char c = *stop;
        p = stop + 1;
        if (c == '\n') {
            // A CR before the LF belongs to the line end.
            const char* const recordEnd = stop != begin && stop[-1] == '\r' ? stop - 1 : stop;
            m_views.emplace_back(field, static_cast<std::size_t>(recordEnd - field));
            m_plainRecord = plain;
            m_onRecord(m_views, m_line);
            // recordIsPlain() is true only inside the handler call.
            m_plainRecord = false;
            ++m_line;
            return static_cast<std::size_t>(p - begin);
        }
        if (c == '"') {
            if (m_quoting != Quoting::Never)
                return 0;
            continue;
        }
        if (c == m_separator) {
            m_views.emplace_back(field, static_cast<std::size_t>(stop - field));
            field = p;
        } else if (c == '\t' || p == end || *p != '\n') {
            plain = false;
        }
    }
}

void DelimitedText::read(std::string_view text) {
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end) {
        // The same condition as idle(): the fast path may only start at a record boundary.
        if (m_plainRecords && !m_any && m_state == State::FieldStart && m_fieldCount == 0 &&
            m_field.empty()) {
            const std::size_t plain =
                readPlainRecord(std::string_view(p, static_cast<std::size_t>(end - p)));
            if (plain != 0) {
                p += plain;
                continue;
            }
        }
        if (!m_any) {
            m_any = true;
            m_recordLine = m_line;
        }
        const char c = *p;
        switch (m_state) {
        case State::FieldStart:
            if (c == '"' && m_quoting != Quoting::Never) {
                m_state = State::Quoted;
                m_wasQuoted = true;
                m_fieldLine = m_line;
                ++p;
                continue;
            }
            m_state = State::Unquoted;
            [[fallthrough]];
        case State::Unquoted: {
            const char* run = p;
            while (run != end && !m_stops[static_cast<unsigned char>(*run)])
                ++run;
            m_field.append(p, run);
            p = run;
            if (p == end)
                continue;
            const char stop = *p++;
            if (stop == '\n') {
                endRecord();
                ++m_line;
            } else if (stop == m_separator) {
                endField();
                m_state = State::FieldStart;
            } else {
                m_field += stop;
            }
            continue;
        }
        case State::Quoted: {
            const char* run = p;
            while (run != end && *run != '"') {
                // Lines are counted inside quotes so that m_line stays right and end() can report
                // m_fieldLine.
                m_line += *run == '\n' ? 1 : 0;
                m_quotesNeeded =
                    m_quotesNeeded || *run == '\n' || *run == '\r' || *run == m_separator;
                ++run;
            }
            m_field.append(p, run);
            p = run;
            if (p != end) {
                ++p;
                m_state = State::QuoteInQuoted;
            }
            continue;
        }
        case State::QuoteInQuoted:
            if (c == '"') {
                m_field += '"';
                m_quotesNeeded = true;
                m_state = State::Quoted;
                ++p;
                continue;
            }
            // The quote closed the field; what follows is read as an unquoted run.
            closeQuotes();
            m_state = State::Unquoted;
            continue;
        }
    }
}

bool DelimitedText::recodeHeld(Recoding convert) {
    if (!m_any)
        return true;
    // Every conversion goes into temporaries before anything is swapped, so a failure leaves the
    // held record untouched.
    std::vector<std::string> fields(m_fieldCount);
    for (std::size_t i = 0; i < m_fieldCount; ++i) {
        if (!convert(m_fields[i], fields[i]))
            return false;
    }
    // The part before the closing quote and the rest apart, to keep the closing quote's place.
    const std::size_t quoted = std::min(m_quotedLength, m_field.size());
    std::string field;
    if (!convert(std::string_view(m_field).substr(0, quoted), field))
        return false;
    // The converted size of the quoted part becomes the new m_quotedLength; the rest is then
    // converted into the same string.
    const std::size_t quotedLength = field.size();
    if (!convert(std::string_view(m_field).substr(quoted), field))
        return false;
    for (std::size_t i = 0; i < m_fieldCount; ++i)
        m_fields[i].swap(fields[i]);
    m_field.swap(field);
    m_quotedLength = quotedLength;
    return true;
}

void DelimitedText::end() {
    // Only an opening quote with no closing quote reaches the end in Quoted; its start line is
    // what gets reported.
    if (m_state == State::Quoted)
        throw CardFormatError(m_fieldLine, "кавычка, открытая здесь, не закрыта до конца файла");
    // A closing quote that was the very last byte still needs its field settled.
    if (m_state == State::QuoteInQuoted)
        closeQuotes();
    // Text with no final LF still yields its last record; empty text yields none.
    if (m_any)
        endRecord();
}

} // namespace lexorin::core
