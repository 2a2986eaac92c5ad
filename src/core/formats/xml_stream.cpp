// The reader goes through the text once. Markup is read only when the whole of it is there: a
// piece that ends inside a tag, a comment or a reference leaves that part to be carried over
// to the next piece, which is joined to it in growing steps (so that a long piece of markup is
// not read over and over) until the markup is whole; the rest of the piece is read where it
// lies. Character data goes to the handler as it comes.
#include "core/formats/xml_stream.h"

#include "core/formats/card_format_error.h"
#include "core/formats/xml_chars.h"
#include "core/text/simd.h"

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

// The same in an attribute value, which also ends at its quote and makes blanks of line ends
// and tabs.
constexpr std::array<bool, 256> kValueStops = [] {
    std::array<bool, 256> stops{};
    for (int c = 0; c < 0x20; ++c)
        stops[c] = true;
    for (const int c : {int{'<'}, int{'&'}, int{'"'}, int{'\''}, 0xEF})
        stops[c] = true;
    return stops;
}();

void appendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The line breaks (LF, CR LF or a lone CR) in s; crBefore: the text before s ended with CR.
std::size_t lineBreaks(std::string_view s, bool crBefore) {
    std::size_t breaks = simd::countByte(s, '\n');
    if (std::memchr(s.data(), '\r', s.size()) == nullptr)
        return breaks;
    // Each CR is a break, and an LF right after one is not another.
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r')
            ++breaks;
        else if (s[i] == '\n' && (i == 0 ? crBefore : s[i - 1] == '\r'))
            --breaks;
    }
    return breaks;
}

// A name that two attributes have, or an empty view.
std::string_view repeatedName(const std::vector<XmlAttribute>& attributes) {
    if (attributes.size() <= 16) {
        for (std::size_t i = 1; i < attributes.size(); ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                if (attributes[i].name == attributes[j].name)
                    return attributes[i].name;
            }
        }
        return {};
    }
    std::vector<std::string_view> names;
    for (const XmlAttribute& attribute : attributes)
        names.push_back(attribute.name);
    std::sort(names.begin(), names.end());
    const auto twice = std::adjacent_find(names.begin(), names.end());
    return twice == names.end() ? std::string_view() : *twice;
}

} // namespace

XmlRejection::XmlRejection(const std::string& description) : std::runtime_error(description) {}

void XmlStream::read(std::string_view text) {
    while (!m_carry.empty() && !text.empty()) {
        const std::size_t carried = m_carry.size();
        const std::size_t take = std::min(text.size(), std::max<std::size_t>(carried, 4096));
        m_carry.append(text.substr(0, take));
        const std::size_t consumed = parse(m_carry, false);
        if (consumed >= carried) {
            // What was carried is read: the rest is read where it lies.
            text.remove_prefix(consumed - carried);
            m_carry.clear();
            break;
        }
        m_carry.erase(0, consumed);
        text.remove_prefix(take);
    }
    if (m_carry.empty() && !text.empty())
        m_carry.assign(text.substr(parse(text, false)));
}

void XmlStream::end() {
    const std::size_t consumed = parse(m_carry, true);
    const std::string_view rest = std::string_view(m_carry).substr(consumed);
    const std::size_t line = m_line + lineBreaks(rest, m_endedWithCr);
    if (!rest.empty())
        throw CardFormatError(line, "документ обрывается посреди разметки");
    if (m_place == Place::Content)
        throw CardFormatError(line,
                              "документ обрывается: элемент «" +
                                  excerpt(std::string_view(m_names).substr(m_nameStarts.back())) +
                                  "» не закрыт");
    if (m_place != Place::Epilog)
        throw CardFormatError(line, "в документе нет ни одного элемента");
}

void XmlStream::fail(std::string_view s, std::size_t at, std::string_view description) {
    throw CardFormatError(m_line + lineBreaks(s.substr(0, at), m_endedWithCr),
                          std::string(description));
}

std::size_t XmlStream::parse(std::string_view s, bool final) {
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
            step = s[p] == '<' ? markup(s, p) : charData(s, p, final);
        } else {
            const std::size_t text = skipSpace(s, p);
            if (text != p && m_place == Place::Start)
                m_place = Place::Prolog;
            p = text;
            if (p == s.size())
                break;
            if (s[p] != '<')
                fail(s, p,
                     m_place == Place::Epilog ? "текст после конца документа"
                                              : "текст до начала документа");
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
        case '&':
            m_scratch.clear();
            if (reference(s, p, m_scratch) == Step::NeedMore)
                return Step::NeedMore;
            m_handler.text(m_scratch);
            continue;
        case ']':
            if (p + 2 >= n && !final)
                return Step::NeedMore;
            if (p + 2 < n && s[p + 1] == ']' && s[p + 2] == '>')
                fail(s, p, "«]]>» в тексте");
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

XmlStream::Step XmlStream::reference(std::string_view s, std::size_t& p, std::string& out) {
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
        char32_t code = 0;
        std::size_t digits = 0;
        for (;; ++q, ++digits) {
            if (q == n)
                return Step::NeedMore;
            const char c = s[q];
            if (c == ';' && digits != 0)
                break;
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            if (digit < 0)
                fail(s, q, kBadChar);
            code =
                std::min<char32_t>(code * (hex ? 16 : 10) + static_cast<char32_t>(digit), 0x110000);
        }
        if (code == 0 || code >= 0x110000 || (code < 0x20 && isControl(code)) ||
            (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF)
            fail(s, p, "ссылка на недопустимый знак");
        appendUtf8(code, out);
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
    const std::string_view name = s.substr(q, end - q);
    if (name == "lt")
        out += '<';
    else if (name == "gt")
        out += '>';
    else if (name == "amp")
        out += '&';
    else if (name == "quot")
        out += '"';
    else if (name == "apos")
        out += '\'';
    else if (!m_externalSubset || m_standalone)
        fail(s, p, "неизвестная сущность");
    // Otherwise the entity may be declared in the external subset, which is not read.
    p = end + 1;
    return Step::Done;
}

XmlStream::Step XmlStream::markup(std::string_view s, std::size_t& p) {
    if (p + 1 == s.size())
        return Step::NeedMore;
    switch (s[p + 1]) {
    case '?':
        return processingInstruction(s, p);
    case '!':
        if (const Prefix prefix = startsWith(s, p, "<!--"); prefix != Prefix::No)
            return prefix == Prefix::Cut ? Step::NeedMore : comment(s, p);
        if (m_place == Place::Content) {
            const Prefix prefix = startsWith(s, p, "<![CDATA[");
            if (prefix == Prefix::No)
                fail(s, p, kSyntax);
            return prefix == Prefix::Cut ? Step::NeedMore : cdata(s, p);
        }
        if (const Prefix prefix = startsWith(s, p, "<!DOCTYPE"); prefix != Prefix::No) {
            if (m_place == Place::Epilog || m_sawDoctype)
                fail(s, p, "объявление DOCTYPE не на месте");
            return prefix == Prefix::Cut ? Step::NeedMore : doctype(s, p);
        }
        fail(s, p, kSyntax);
    case '/':
        if (m_place != Place::Content)
            fail(s, p, kSyntax);
        return endTag(s, p);
    default:
        if (m_place == Place::Epilog)
            fail(s, p, "текст после конца документа");
        return startTag(s, p);
    }
}

XmlStream::Step XmlStream::startTag(std::string_view s, std::size_t& p) {
    const std::size_t n = s.size();
    std::size_t q = p + 1;
    const std::size_t nameStop = nameEnd(s, q);
    if (nameStop == std::string_view::npos)
        return Step::NeedMore;
    if (nameStop == q)
        fail(s, q, kBadChar);
    const std::string_view name = s.substr(q, nameStop - q);
    q = nameStop;
    // Values that needed changing are built in m_values; their views are made once all are.
    m_pending.clear();
    std::size_t built = 0;
    bool empty = false;
    for (;;) {
        const std::size_t spaceStart = q;
        q = skipSpace(s, q);
        if (q == n)
            return Step::NeedMore;
        if (s[q] == '>') {
            ++q;
            break;
        }
        if (s[q] == '/') {
            if (q + 1 == n)
                return Step::NeedMore;
            if (s[q + 1] != '>')
                fail(s, q + 1, kSyntax);
            q += 2;
            empty = true;
            break;
        }
        if (q == spaceStart)
            fail(s, q, kSyntax);
        const std::size_t attributeEnd = nameEnd(s, q);
        if (attributeEnd == std::string_view::npos)
            return Step::NeedMore;
        if (attributeEnd == q)
            fail(s, q, kBadChar);
        const std::string_view attribute = s.substr(q, attributeEnd - q);
        q = skipSpace(s, attributeEnd);
        if (q == n)
            return Step::NeedMore;
        if (s[q] != '=')
            fail(s, q, kSyntax);
        q = skipSpace(s, q + 1);
        if (q == n)
            return Step::NeedMore;
        const char quote = s[q];
        if (quote != '"' && quote != '\'')
            fail(s, q, kSyntax);
        const std::size_t valueStart = ++q;
        std::string* value = nullptr; // once the value needs changing
        for (;;) {
            const std::size_t run = q;
            while (q < n && !kValueStops[static_cast<unsigned char>(s[q])])
                ++q;
            if (value != nullptr)
                value->append(s.substr(run, q - run));
            if (q == n)
                return Step::NeedMore;
            const auto c = static_cast<unsigned char>(s[q]);
            if (c == static_cast<unsigned char>(quote))
                break;
            if (c == '"' || c == '\'') {
                if (value != nullptr)
                    *value += static_cast<char>(c);
                ++q;
                continue;
            }
            if (c == '<' || isControl(c))
                fail(s, q, kBadChar);
            if (c == 0xEF) {
                if (q + 2 >= n)
                    return Step::NeedMore;
                if (isNonCharacter(s, q))
                    fail(s, q, kBadChar);
                if (value != nullptr)
                    *value += static_cast<char>(c);
                ++q;
                continue;
            }
            if (value == nullptr) {
                if (m_values.size() <= built)
                    m_values.emplace_back();
                value = &m_values[built];
                value->assign(s.substr(valueStart, q - valueStart));
            }
            if (c == '&') {
                if (reference(s, q, *value) == Step::NeedMore)
                    return Step::NeedMore;
                continue;
            }
            // A line end (CR LF as one) or a tab is a blank.
            if (c == '\r') {
                if (q + 1 == n)
                    return Step::NeedMore;
                q += s[q + 1] == '\n' ? 1 : 0;
            }
            *value += ' ';
            ++q;
        }
        m_pending.push_back(
            {attribute, s.substr(valueStart, q - valueStart), value ? built++ : std::string::npos});
        ++q;
    }
    m_attributes.clear();
    for (const PendingAttribute& a : m_pending) {
        m_attributes.push_back(
            {a.name, a.built == std::string::npos ? a.value : std::string_view(m_values[a.built])});
    }
    if (const std::string_view twice = repeatedName(m_attributes); !twice.empty())
        fail(s, p, "атрибут «" + excerpt(twice) + "» повторяется");
    const bool root = m_place != Place::Content;
    m_place = Place::Content;
    try {
        m_handler.startElement(name, m_attributes);
    } catch (const XmlRejection& rejection) {
        fail(s, p, rejection.what());
    }
    if (empty) {
        m_handler.endElement();
        if (root)
            m_place = Place::Epilog;
    } else {
        m_nameStarts.push_back(m_names.size());
        m_names.append(name);
    }
    p = q;
    return Step::Done;
}

XmlStream::Step XmlStream::endTag(std::string_view s, std::size_t& p) {
    const std::size_t stop = nameEnd(s, p + 2);
    if (stop == std::string_view::npos)
        return Step::NeedMore;
    if (stop == p + 2)
        fail(s, p + 2, kBadChar);
    const std::size_t q = skipSpace(s, stop);
    if (q == s.size())
        return Step::NeedMore;
    if (s[q] != '>')
        fail(s, q, kSyntax);
    if (s.substr(p + 2, stop - p - 2) != std::string_view(m_names).substr(m_nameStarts.back()))
        fail(s, p, "закрывающий тег не совпадает с открывающим");
    m_names.resize(m_nameStarts.back());
    m_nameStarts.pop_back();
    m_handler.endElement();
    if (m_nameStarts.empty())
        m_place = Place::Epilog;
    p = q + 1;
    return Step::Done;
}

XmlStream::Step XmlStream::cdata(std::string_view s, std::size_t& p) {
    const std::size_t from = p + 9;
    std::size_t to = from;
    for (;; ++to) {
        const auto* bracket =
            static_cast<const char*>(std::memchr(s.data() + to, ']', s.size() - to));
        if (bracket == nullptr)
            return Step::NeedMore;
        to = static_cast<std::size_t>(bracket - s.data());
        if (startsWith(s, to, "]]>") == Prefix::Cut)
            return Step::NeedMore;
        if (startsWith(s, to, "]]>") == Prefix::Yes)
            break;
    }
    checkChars(s, from, to);
    // Line ends (CR LF or a lone CR) are LF.
    std::size_t run = from;
    for (std::size_t i = from; i < to; ++i) {
        if (s[i] != '\r')
            continue;
        m_handler.text(s.substr(run, i - run));
        m_handler.text("\n");
        run = i + 1 < to && s[i + 1] == '\n' ? i + 2 : i + 1;
    }
    if (run < to)
        m_handler.text(s.substr(run, to - run));
    p = to + 3;
    return Step::Done;
}

} // namespace lexorin::core
