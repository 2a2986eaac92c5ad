// The reader goes through the text once. Markup is read only when the whole of it is there: a
// piece that ends inside a tag, a comment or a reference leaves that part to be carried over
// to the next pieces, which are joined to it until the markup is whole; the rest of the piece is
// read where it lies. Character data goes to the handler as it comes.
//
// Markup left unfinished is read again from its start, so it is read again only once the text
// carried has doubled: however many pieces a long tag or attribute spans, each of its bytes is
// looked at a few times at most, and reading stays linear in the length of the text.
#include "core/formats/xml_stream.h"

#include "core/formats/card_format_error.h"
#include "core/formats/xml_chars.h"
#include "core/text/simd.h"
#include "core/text/utf8_char.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace lexorin::core {

using namespace xml;

namespace {

constexpr std::string_view kMark = "\xEF\xBB\xBF";
// Bytes that end a run of character data: markup, references, "]]>", line ends to make LF,
// characters XML does not allow, and the lead byte of U+FFFE and U+FFFF.
constexpr std::array<bool, 256> kTextStops = [] {
    std::array<bool, 256> stops{};
    for (int c = 0; c < 0x20; ++c)
        stops[c] = isControl(static_cast<unsigned char>(c));
    for (const int c : {int{'<'}, int{'&'}, int{']'}, int{'\r'}, 0xEF})
        stops[c] = true;
    return stops;
}();

// The same in a CDATA section, which ends at "]]>" only.
constexpr std::array<bool, 256> kCdataStops = [] {
    std::array<bool, 256> stops{};
    for (int c = 0; c < 0x20; ++c)
        stops[c] = isControl(static_cast<unsigned char>(c));
    for (const int c : {int{']'}, int{'\r'}, 0xEF})
        stops[c] = true;
    return stops;
}();

// The line breaks (LF, CR LF or a lone CR) in s; crBefore: the text before s ended with CR.
std::size_t lineBreaks(std::string_view s, bool crBefore) {
    std::size_t breaks = simd::countByte(s, '\n');
    // Each CR is a break, and an LF right after one is not another.
    if (crBefore && s.starts_with('\n'))
        --breaks;
    if (std::memchr(s.data(), '\r', s.size()) == nullptr)
        return breaks;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r')
            ++breaks;
        else if (s[i] == '\n' && i != 0 && s[i - 1] == '\r')
            --breaks;
    }
    return breaks;
}

} // namespace

XmlRejection::XmlRejection(const std::string& description) : std::runtime_error(description) {}

namespace {

// The size the text carried must reach before unfinished markup of `carried` bytes is read again.
std::size_t retrySize(std::size_t carried) {
    return 2 * carried + 4096;
}

} // namespace

void XmlStream::read(std::string_view text) {
    while (!m_carry.empty() && !text.empty()) {
        const std::size_t carried = m_carry.size();
        const std::size_t take = std::min(text.size(), m_retryAt - carried);
        m_carry.append(text.substr(0, take));
        if (m_carry.size() < m_retryAt)
            return;
        const std::size_t consumed = parse(m_carry, false);
        if (consumed >= carried) {
            // What was carried is read: the rest is read where it lies.
            text.remove_prefix(consumed - carried);
            m_carry.clear();
            break;
        }
        m_carry.erase(0, consumed);
        text.remove_prefix(take);
        m_retryAt = retrySize(m_carry.size());
    }
    if (m_carry.empty() && !text.empty()) {
        m_carry.assign(text.substr(parse(text, false)));
        m_retryAt = retrySize(m_carry.size());
    }
}

void XmlStream::end() {
    const std::size_t consumed = parse(m_carry, true);
    const std::string_view rest = std::string_view(m_carry).substr(consumed);
    // Markup left unfinished is damage where it starts, or where the end of the text cut it.
    if (!rest.empty()) {
        m_damageOffset = m_cutAt.value_or(m_offset);
        failAtEnd(m_line + lineBreaks(rest.substr(0, m_damageOffset - m_offset), m_endedWithCr),
                  "документ обрывается посреди разметки");
    }
    m_damageOffset = m_offset;
    // Inside an element, a CR that ends the text is the last thing read, and the damage is found
    // there.
    const bool lastCr = m_place == Place::Content && m_endedWithCr;
    m_damageOffset -= lastCr ? 1 : 0;
    if (m_inCdata) {
        m_damageOffset = m_cutAt.value_or(m_damageOffset);
        failAtEnd(m_line - (lastCr ? 1 : 0), "раздел CDATA не закрыт до конца документа");
    }
    if (m_place == Place::Content)
        failAtEnd(m_line - (lastCr ? 1 : 0),
                  "документ обрывается: элемент «" +
                      excerpt(std::string_view(m_names).substr(m_nameStarts.back())) +
                      "» не закрыт");
    const std::size_t line = m_line;
    if (m_place != Place::Epilog)
        failAtEnd(line, "в документе нет ни одного элемента");
}

void XmlStream::fail(std::string_view s, std::size_t at, std::string_view description) {
    m_damageOffset = m_offset + at;
    m_damageInDeclarations = m_readingDeclarations;
    throw CardFormatError(m_line + lineBreaks(s.substr(0, at), m_endedWithCr),
                          std::string(description));
}

void XmlStream::failAtEnd(std::size_t line, const std::string& description) {
    throw CardFormatError(line, description);
}

std::size_t XmlStream::parse(std::string_view s, bool final) {
    m_final = final;
    std::size_t p = 0;
    if (!m_checkedMark) {
        // A byte-order mark left in the text is no text either.
        if (s.size() < kMark.size() && !final && kMark.starts_with(s))
            return 0;
        m_checkedMark = true;
        if (s.starts_with(kMark))
            p = kMark.size();
    }
    while (p < s.size()) {
        Step step = Step::Done;
        if (m_place == Place::Content) {
            if (m_inCdata)
                step = cdata(s, p, final);
            else
                step = s[p] == '<' ? markup(s, p) : charData(s, p, final);
        } else {
            const std::size_t text = skipSpace(s, p);
            if (text != p && m_place == Place::Start)
                m_place = Place::Prolog;
            p = text;
            if (p == s.size())
                break;
            if (s[p] != '<') {
                m_readingDeclarations = true;
                fail(s, p,
                     m_place == Place::Epilog ? "текст после конца документа"
                                              : "текст до начала документа");
            }
            step = markup(s, p);
        }
        if (step == Step::NeedMore)
            break;
        if (m_place == Place::Start)
            m_place = Place::Prolog;
    }
    const std::string_view consumed = s.substr(0, p);
    m_line += lineBreaks(consumed, m_endedWithCr);
    if (!consumed.empty())
        m_endedWithCr = consumed.back() == '\r';
    m_offset += p;
    return p;
}

XmlStream::Step XmlStream::charData(std::string_view s, std::size_t& p, bool final) {
    const std::size_t n = s.size();
    while (p < n) {
        std::size_t run = p;
        while (run < n && !kTextStops[static_cast<unsigned char>(s[run])])
            ++run;
        if (run != p) {
            m_handler.text(s.substr(p, run - p));
            p = run;
        }
        if (p == n)
            break;
        const auto c = static_cast<unsigned char>(s[p]);
        switch (c) {
        case '<':
            return Step::Done;
        case '&': {
            std::size_t end = p;
            if (referenceEnd(s, end) == Step::NeedMore)
                return Step::NeedMore;
            m_scratch.clear();
            resolveReference(s, p, end, m_scratch, p);
            m_handler.text(m_scratch);
            p = end;
            continue;
        }
        case ']':
            if (p + 2 >= n && !final)
                return Step::NeedMore;
            if (p + 2 < n && s[p + 1] == ']' && s[p + 2] == '>')
                fail(s, p + 2, "«]]>» в тексте");
            m_handler.text("]");
            ++p;
            continue;
        case '\r':
            if (p + 1 == n && !final)
                return Step::NeedMore;
            // CR LF and a lone CR are each one LF.
            p += p + 1 < n && s[p + 1] == '\n' ? 2 : 1;
            m_handler.text("\n");
            continue;
        case 0xEF:
            if (p + 2 >= n && !final)
                return Step::NeedMore;
            if (isNonCharacter(s, p))
                fail(s, p, kBadChar);
            m_handler.text(s.substr(p, 1));
            ++p;
            continue;
        default:
            fail(s, p, kBadChar);
        }
    }
    return Step::Done;
}

XmlStream::Step XmlStream::referenceEnd(std::string_view s, std::size_t& p) {
    const std::size_t n = s.size();
    std::size_t q = p + 1;
    if (q == n)
        return Step::NeedMore;
    if (s[q] == '#') {
        ++q;
        if (q == n)
            return Step::NeedMore;
        const bool hex = s[q] == 'x';
        q += hex ? 1 : 0;
        for (std::size_t digits = 0;; ++q, ++digits) {
            if (q == n)
                return Step::NeedMore;
            const char c = s[q];
            if (c == ';' && digits != 0)
                break;
            if (!((c >= '0' && c <= '9') ||
                  (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))))
                fail(s, q, kBadChar);
        }
        p = q + 1;
        return Step::Done;
    }
    const std::size_t end = nameEnd(s, q);
    if (end == std::string_view::npos || end == n)
        return Step::NeedMore;
    if (end == q)
        fail(s, q, kBadChar);
    if (s[end] != ';')
        fail(s, end, kBadChar);
    p = end + 1;
    return Step::Done;
}

void XmlStream::resolveReference(std::string_view s, std::size_t from, std::size_t to,
                                 std::string& out, std::size_t unknownAt) {
    const std::string_view body = s.substr(from + 1, to - from - 2);
    if (body.starts_with('#')) {
        const bool hex = body.size() > 1 && body[1] == 'x';
        char32_t code = 0;
        for (const char c : body.substr(hex ? 2 : 1)) {
            const int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
            code =
                std::min<char32_t>(code * (hex ? 16 : 10) + static_cast<char32_t>(digit), 0x110000);
        }
        if (code == 0 || code >= 0x110000 || (code < 0x20 && isControl(code)) ||
            (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF)
            fail(s, from, "ссылка на недопустимый знак");
        appendUtf8(code, out);
        return;
    }
    if (body == "lt")
        out += '<';
    else if (body == "gt")
        out += '>';
    else if (body == "amp")
        out += '&';
    else if (body == "quot")
        out += '"';
    else if (body == "apos")
        out += '\'';
    else if (!m_externalSubset || m_standalone)
        fail(s, unknownAt, "неизвестная сущность");
    // Otherwise the entity may be declared in the external subset, which is not read.
}

// The damage of markup that cannot be is at the first character that makes it so, as expat finds
// it: after "<!", "<![" and "</", at the character that breaks the prefix; a start tag after the
// document's element, at its '<'.
XmlStream::Step XmlStream::markup(std::string_view s, std::size_t& p) {
    m_cutAt.reset();
    const std::size_t n = s.size();
    if (p + 1 == n)
        return Step::NeedMore;
    switch (s[p + 1]) {
    case '?':
        return processingInstruction(s, p);
    case '!':
        if (p + 2 == n)
            return Step::NeedMore;
        if (s[p + 2] == '-') {
            if (p + 3 == n)
                return Step::NeedMore;
            if (s[p + 3] != '-')
                fail(s, p + 3, kSyntax);
            return comment(s, p);
        }
        if (m_place != Place::Content)
            return declaration(s, p);
        // "CDATA[" is looked at once it is all there.
        if (s[p + 2] != '[')
            fail(s, p + 2, kSyntax);
        if (p + 9 > n)
            return Step::NeedMore;
        for (std::size_t i = 3; i < 9; ++i) {
            if (s[p + i] != "<![CDATA["[i])
                fail(s, p + i, kSyntax);
        }
        // The section's text is read as it comes, as character data is.
        m_inCdata = true;
        p += 9;
        return Step::Done;
    case '/':
        if (m_place != Place::Content)
            fail(s, p + 1, kSyntax);
        return endTag(s, p);
    default:
        if (m_place == Place::Epilog) {
            const auto c = static_cast<unsigned char>(s[p + 1]);
            fail(s, c < 0x80 && kAsciiName[c] != 1 ? p + 1 : p, "текст после конца документа");
        }
        return startTag(s, p);
    }
}

XmlStream::Step XmlStream::declaration(std::string_view s, std::size_t& p) {
    const std::size_t n = s.size();
    const std::size_t from = p + 2;
    if (s[from] == '[')
        fail(s, p, kSyntax);
    // The keyword: ASCII letters, '_' and ':', ended by a blank.
    std::size_t q = from;
    while (q < n && kAsciiName[static_cast<unsigned char>(s[q])] == 1)
        ++q;
    if (q == from)
        fail(s, q, kSyntax);
    if (q == n)
        return Step::NeedMore;
    // A '%' may follow right after, as the start of a reference (not a blank or another '%').
    if (s[q] == '%') {
        if (q + 1 == n)
            return Step::NeedMore;
        if (isSpace(s[q + 1]) || s[q + 1] == '%')
            fail(s, q, kSyntax);
    } else if (!isSpace(s[q])) {
        fail(s, q, kSyntax);
    }
    if (s.substr(from, q - from) != "DOCTYPE")
        fail(s, p, kSyntax);
    if (m_place == Place::Epilog || m_sawDoctype)
        fail(s, p, "объявление DOCTYPE не на месте");
    m_readingDeclarations = true;
    const Step step = doctype(s, p);
    m_readingDeclarations = false;
    return step;
}

XmlStream::Step XmlStream::cdata(std::string_view s, std::size_t& p, bool final) {
    const std::size_t n = s.size();
    while (p < n) {
        std::size_t run = p;
        while (run < n && !kCdataStops[static_cast<unsigned char>(s[run])])
            ++run;
        if (run != p) {
            m_handler.text(s.substr(p, run - p));
            p = run;
        }
        if (p == n)
            break;
        switch (static_cast<unsigned char>(s[p])) {
        case ']': {
            const Prefix end = startsWith(s, p, "]]>");
            if (end == Prefix::Yes) {
                m_inCdata = false;
                p += 3;
                return Step::Done;
            }
            if (end == Prefix::Cut && !final)
                return Step::NeedMore;
            // "]" or "]]" that ends the text is where the section is found unclosed.
            if (end == Prefix::Cut && !m_cutAt)
                m_cutAt = m_offset + p;
            m_handler.text("]");
            ++p;
            continue;
        }
        case '\r':
            if (p + 1 == n && !final)
                return Step::NeedMore;
            // CR LF and a lone CR are each one LF.
            p += p + 1 < n && s[p + 1] == '\n' ? 2 : 1;
            m_handler.text("\n");
            continue;
        case 0xEF:
            if (p + 2 >= n && !final)
                return Step::NeedMore;
            if (isNonCharacter(s, p))
                fail(s, p, kBadChar);
            m_handler.text(s.substr(p, 1));
            ++p;
            continue;
        default:
            fail(s, p, kBadChar);
        }
    }
    return Step::Done;
}

} // namespace lexorin::core
