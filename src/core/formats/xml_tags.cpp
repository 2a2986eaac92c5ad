// Start and end tags, for the streaming XML reader (xml_stream.h).
//
// A start tag is read as expat reads it, in two steps, so that its damage is found where expat
// finds it: first the whole tag, its names, quotes, the characters of its values and the form of
// their references; then, attribute by attribute in order, whether its name repeats one before
// it and what its value's references stand for.
#include "core/formats/xml_stream.h"

#include "core/formats/card_format_error.h"
#include "core/formats/xml_chars.h"

#include <algorithm>
#include <array>

namespace lexorin::core {

using namespace xml;

namespace {

// Bytes that end a run of an attribute value as the tag is read: its quotes, markup, references,
// control characters and the lead byte of U+FFFE and U+FFFF.
constexpr std::array<bool, 256> kValueStops = [] {
    std::array<bool, 256> stops{};
    for (int c = 0; c < 0x20; ++c)
        stops[c] = true;
    for (const int c : {int{'<'}, int{'&'}, int{'"'}, int{'\''}, 0xEF})
        stops[c] = true;
    return stops;
}();

// The bytes a value read is changed at: references, and line ends and tabs, which are blanks.
constexpr std::array<bool, 256> kValueChanges = [] {
    std::array<bool, 256> changes{};
    for (const int c : {int{'&'}, int{'\t'}, int{'\n'}, int{'\r'}})
        changes[c] = true;
    return changes;
}();

// The first attribute (in the order of the tag) whose name an attribute before it has, or npos.
template <class Attributes> std::size_t repeatedName(const Attributes& attributes) {
    if (attributes.size() <= 16) {
        for (std::size_t i = 1; i < attributes.size(); ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                if (attributes[i].name == attributes[j].name)
                    return i;
            }
        }
        return std::string_view::npos;
    }
    // Sorted by name and then by place, the first of each name is followed by its repetitions.
    std::vector<std::pair<std::string_view, std::size_t>> names;
    for (std::size_t i = 0; i < attributes.size(); ++i)
        names.emplace_back(attributes[i].name, i);
    std::sort(names.begin(), names.end());
    std::size_t first = std::string_view::npos;
    for (std::size_t i = 1; i < names.size(); ++i) {
        if (names[i].first == names[i - 1].first && (i < 2 || names[i - 2].first != names[i].first))
            first = std::min(first, names[i].second);
    }
    return first;
}

} // namespace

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
    m_pending.clear();
    for (;;) {
        const std::size_t spaceStart = q;
        q = skipSpace(s, q);
        if (q == n)
            return Step::NeedMore;
        if (s[q] == '>') {
            openElement(s, p, name, false);
            p = q + 1;
            return Step::Done;
        }
        if (s[q] == '/') {
            if (q + 1 == n)
                return Step::NeedMore;
            if (s[q + 1] != '>')
                fail(s, q + 1, kSyntax);
            openElement(s, p, name, true);
            p = q + 2;
            return Step::Done;
        }
        // Attributes are parted from the name and from each other by blanks.
        if (q == spaceStart)
            fail(s, q, kSyntax);
        if (attribute(s, q) == Step::NeedMore)
            return Step::NeedMore;
    }
}

XmlStream::Step XmlStream::attribute(std::string_view s, std::size_t& p) {
    const std::size_t n = s.size();
    const std::size_t nameStop = nameEnd(s, p);
    if (nameStop == std::string_view::npos)
        return Step::NeedMore;
    if (nameStop == p)
        fail(s, p, kBadChar);
    std::size_t q = skipSpace(s, nameStop);
    if (q == n)
        return Step::NeedMore;
    if (s[q] != '=')
        fail(s, q, kSyntax);
    q = skipSpace(s, q + 1);
    if (q == n)
        return Step::NeedMore;
    if (s[q] != '"' && s[q] != '\'')
        fail(s, q, kSyntax);
    const std::size_t valueStart = q + 1;
    if (attributeValue(s, q) == Step::NeedMore)
        return Step::NeedMore;
    m_pending.push_back({s.substr(p, nameStop - p), s.substr(valueStart, q - valueStart)});
    p = q + 1;
    return Step::Done;
}

XmlStream::Step XmlStream::attributeValue(std::string_view s, std::size_t& p) {
    const std::size_t n = s.size();
    const auto quote = static_cast<unsigned char>(s[p]);
    std::size_t q = p + 1;
    for (;;) {
        while (q < n && !kValueStops[static_cast<unsigned char>(s[q])])
            ++q;
        if (q == n)
            return Step::NeedMore;
        const auto c = static_cast<unsigned char>(s[q]);
        if (c == quote) {
            p = q;
            return Step::Done;
        }
        if (c == '<' || isControl(c))
            fail(s, q, kBadChar);
        if (c == 0xEF) {
            if (q + 2 >= n)
                return Step::NeedMore;
            if (isNonCharacter(s, q))
                fail(s, q, kBadChar);
        }
        if (c == '&') {
            if (referenceEnd(s, q) == Step::NeedMore)
                return Step::NeedMore;
            continue;
        }
        // The other quote, a tab or a line end, or the lead byte of another character.
        ++q;
    }
}

std::string_view XmlStream::attributeText(std::string_view s, std::size_t tag,
                                          std::string_view value) {
    const auto changes = [](std::string_view text) {
        return std::find_if(text.begin(), text.end(),
                            [](char c) { return kValueChanges[static_cast<unsigned char>(c)]; });
    };
    if (changes(value) == value.end())
        return value;
    if (m_values.size() <= m_built)
        m_values.emplace_back();
    std::string& out = m_values[m_built++];
    out.clear();
    const auto from = static_cast<std::size_t>(value.data() - s.data());
    for (std::size_t i = 0; i < value.size();) {
        const std::size_t run = static_cast<std::size_t>(changes(value.substr(i)) - value.begin());
        out.append(value.substr(i, run - i));
        i = run;
        if (i == value.size())
            break;
        if (value[i] == '&') {
            std::size_t end = from + i;
            referenceEnd(s, end);
            // An entity not known is damage at the tag, as expat finds it.
            resolveReference(s, from + i, end, out, tag);
            i = end - from;
            continue;
        }
        // A line end (CR LF as one) or a tab is a blank.
        i += value.substr(i, 2) == "\r\n" ? 2 : 1;
        out += ' ';
    }
    return out;
}

void XmlStream::openElement(std::string_view s, std::size_t p, std::string_view name, bool empty) {
    // A repeated attribute is damage at its second name, once the values before it are read.
    const std::size_t twice = repeatedName(m_pending);
    m_attributes.clear();
    m_built = 0;
    for (std::size_t i = 0; i < m_pending.size(); ++i) {
        const PendingAttribute& a = m_pending[i];
        if (i == twice)
            fail(s, static_cast<std::size_t>(a.name.data() - s.data()),
                 "атрибут «" + excerpt(a.name) + "» повторяется");
        m_attributes.push_back({a.name, attributeText(s, p, a.value)});
    }
    // The values built are views of m_values, which may have moved as it grew.
    for (std::size_t i = 0, built = 0; i < m_attributes.size(); ++i) {
        if (m_attributes[i].value.data() != m_pending[i].value.data())
            m_attributes[i].value = m_values[built++];
    }
    const bool root = m_place != Place::Content;
    m_place = Place::Content;
    try {
        m_handler.startElement(name, m_attributes);
    } catch (const XmlRejection& rejection) {
        fail(s, p, rejection.what());
    }
    if (empty) {
        m_handler.endElement(name);
        if (root)
            m_place = Place::Epilog;
    } else {
        m_nameStarts.push_back(m_names.size());
        m_names.append(name);
    }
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
    // A mismatch is damage at the name.
    if (s.substr(p + 2, stop - p - 2) != std::string_view(m_names).substr(m_nameStarts.back()))
        fail(s, p + 2, "закрывающий тег не совпадает с открывающим");
    m_handler.endElement(std::string_view(m_names).substr(m_nameStarts.back()));
    m_names.resize(m_nameStarts.back());
    m_nameStarts.pop_back();
    if (m_nameStarts.empty())
        m_place = Place::Epilog;
    p = q + 1;
    return Step::Done;
}

} // namespace lexorin::core
