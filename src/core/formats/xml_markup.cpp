// The parts of XML outside elements and character data, for the streaming XML reader: comments,
// processing instructions, the XML declaration and the document type declaration.
#include "core/formats/xml_stream.h"

#include "core/formats/xml_chars.h"

#include <cstring>

namespace lexorin::core {

using namespace xml;

void XmlStream::checkChars(std::string_view s, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (isControl(c) || (c == 0xEF && isNonCharacter(s.substr(0, to), i)))
            fail(s, i, kBadChar);
    }
}

// The characters are checked up to where the comment has been read, ended or not, and before
// the "--" that does not end it: damage is found in the order of the text.
XmlStream::Step XmlStream::comment(std::string_view s, std::size_t& p) {
    const std::size_t n = s.size();
    const std::size_t from = p + 4;
    for (std::size_t q = from;; ++q) {
        const auto* dash = static_cast<const char*>(std::memchr(s.data() + q, '-', n - q));
        if (dash == nullptr) {
            checkChars(s, from, n);
            return Step::NeedMore;
        }
        q = static_cast<std::size_t>(dash - s.data());
        if (q + 2 >= n) {
            checkChars(s, from, q);
            if (q + 1 == n || s[q + 1] == '-')
                return Step::NeedMore;
            continue;
        }
        if (s[q + 1] != '-')
            continue;
        checkChars(s, from, q);
        if (s[q + 2] != '>')
            fail(s, q + 2, "два дефиса подряд в комментарии");
        p = q + 3;
        return Step::Done;
    }
}

XmlStream::Step XmlStream::processingInstruction(std::string_view s, std::size_t& p) {
    const std::size_t from = p + 2;
    const std::size_t targetEnd = nameEnd(s, from);
    if (targetEnd == std::string_view::npos)
        return Step::NeedMore;
    if (targetEnd == from)
        fail(s, from, kBadChar);
    // The target is followed by a blank or by the end "?>" and is no other case of "xml"; a
    // character XML does not allow is damage as soon as it is there, before the end is.
    const std::string_view target = s.substr(from, targetEnd - from);
    const char after = s[targetEnd];
    if (!isSpace(after) && after != '?')
        fail(s, targetEnd, kSyntax);
    if (target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' &&
        (target[2] | 0x20) == 'l' && target != "xml")
        fail(s, targetEnd, "имя инструкции «" + std::string(target) + "» зарезервировано");
    if (after == '?') {
        if (targetEnd + 1 == s.size())
            return Step::NeedMore;
        if (s[targetEnd + 1] != '>')
            fail(s, targetEnd + 1, kSyntax);
    }
    const std::size_t end = s.find("?>", targetEnd);
    checkChars(s, targetEnd, end == std::string_view::npos ? s.size() : end);
    if (end == std::string_view::npos)
        return Step::NeedMore;
    if (target == "xml") {
        if (m_place != Place::Start)
            fail(s, p, "объявление XML не в начале файла");
        xmlDeclaration(s, targetEnd, end);
    }
    p = end + 2;
    return Step::Done;
}

// The pseudo-attributes are read as expat reads them: each a blank or more, a name of ASCII up
// to '=' (blanks may come before it), '=' and blanks, and a quoted value of letters, digits, '.',
// '-' and '_'. The damage is where the first rule breaks.
void XmlStream::xmlDeclaration(std::string_view s, std::size_t from, std::size_t to) {
    constexpr std::string_view kBad = "ошибка в объявлении XML";
    const auto blanks = [&](std::size_t r) {
        while (r < to && isSpace(s[r]))
            ++r;
        return r;
    };
    const auto isValueChar = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '-' || c == '_';
    };
    struct Pseudo {
        std::string_view name, value;
        std::size_t nameAt = 0, valueAt = 0;
    };
    std::size_t q = from;
    // Reads the pseudo-attribute at s[q] into a; false, with q where it was, when only blanks
    // are left.
    const auto next = [&](Pseudo& a) {
        if (q == to)
            return false;
        if (!isSpace(s[q]))
            fail(s, q, kBad);
        std::size_t r = blanks(q);
        if (r == to)
            return false;
        a.nameAt = r;
        std::size_t nameStop = r;
        for (;; ++r) {
            if (r == to || static_cast<unsigned char>(s[r]) >= 0x80)
                fail(s, r, kBad);
            nameStop = r;
            if (s[r] == '=')
                break;
            if (isSpace(s[r])) {
                r = blanks(r);
                if (r == to || s[r] != '=')
                    fail(s, r, kBad);
                break;
            }
        }
        if (nameStop == a.nameAt)
            fail(s, r, kBad);
        a.name = s.substr(a.nameAt, nameStop - a.nameAt);
        r = blanks(r + 1);
        if (r == to || (s[r] != '"' && s[r] != '\''))
            fail(s, r, kBad);
        const char quote = s[r];
        a.valueAt = ++r;
        for (; r == to || s[r] != quote; ++r) {
            if (r == to || !isValueChar(s[r]))
                fail(s, r, kBad);
        }
        a.value = s.substr(a.valueAt, r - a.valueAt);
        q = r + 1;
        return true;
    };
    Pseudo a;
    if (!next(a))
        fail(s, q, kBad);
    if (a.name != "version")
        fail(s, a.nameAt, kBad);
    if (!next(a))
        return;
    if (a.name == "encoding") {
        const char first = a.valueAt < to ? s[a.valueAt] : '\0';
        if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z')))
            fail(s, a.valueAt, kBad);
        if (!next(a))
            return;
    }
    if (a.name != "standalone")
        fail(s, a.nameAt, kBad);
    if (a.value != "yes" && a.value != "no")
        fail(s, a.valueAt, kBad);
    m_standalone = a.value == "yes";
    if (blanks(q) != to)
        fail(s, blanks(q), kBad);
}

// The declaration is read as expat reads it, part by part: the keyword, the blanks, the name,
// the literals, the internal subset's comments and processing instructions. Where the text ends
// before the declaration does, the damage is at the start of the part it cuts, or at the end of
// the text when it ends between two parts (m_cutAt).
XmlStream::Step XmlStream::doctype(std::string_view s, std::size_t& p) {
    const std::size_t n = s.size();
    std::size_t q = p + 9;
    // An XML declaration is no longer in its place, not even inside this one.
    m_place = Place::Prolog;
    const auto cut = [this](std::size_t at) {
        m_cutAt = m_offset + at;
        return Step::NeedMore;
    };
    // Blanks before what follows: required before a name or a keyword.
    const auto blanks = [&](bool required) {
        const std::size_t r = skipSpace(s, q);
        if (r < n && required && r == q)
            fail(s, r, kSyntax);
        q = r;
        return q < n;
    };
    // The end of the name at s[q]: at the end of the text it may go on, unless this is the end.
    const auto name = [&] {
        const std::size_t end = nameEnd(s, q);
        return end == std::string_view::npos && m_final ? n : end;
    };
    // A quoted literal; pubid: one of the characters a public identifier allows.
    const auto literal = [&](bool pubid) {
        if (q == n) {
            m_cutAt = m_offset + n;
            return false;
        }
        const char quote = s[q];
        if (quote != '"' && quote != '\'')
            fail(s, q, kSyntax);
        const std::size_t end = s.find(quote, q + 1);
        // A character XML does not allow is damage before the literal's end is there, and
        // before a character a public identifier does not allow.
        checkChars(s, q + 1, end == std::string_view::npos ? n : end);
        if (end == std::string_view::npos) {
            m_cutAt = m_offset + q;
            return false;
        }
        for (std::size_t i = q + 1; i < end; ++i) {
            const char c = s[i];
            if (pubid && !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == ' ' || c == '\r' || c == '\n' ||
                           std::strchr("-'()+,./:=?;!*#@$_%", c) != nullptr))
                fail(s, i, "недопустимый знак в публичном идентификаторе");
        }
        q = end + 1;
        return true;
    };
    if (!blanks(true))
        return cut(n);
    const std::size_t nameStop = name();
    if (nameStop == std::string_view::npos || nameStop == n)
        return cut(n);
    if (nameStop == q)
        fail(s, q, kBadChar);
    q = nameStop;
    const std::size_t afterName = q;
    if (!blanks(false))
        return cut(n);
    bool external = false;
    if (s[q] != '[' && s[q] != '>') {
        if (q == afterName)
            fail(s, q, kSyntax);
        const std::size_t keywordEnd = name();
        if (keywordEnd == std::string_view::npos)
            return cut(n);
        const std::string_view keyword = s.substr(q, keywordEnd - q);
        if (keyword != "SYSTEM" && keyword != "PUBLIC")
            fail(s, q, kSyntax);
        q = keywordEnd;
        if (!blanks(true))
            return cut(n);
        if (keyword == "PUBLIC") {
            if (!literal(true))
                return Step::NeedMore;
            if (!blanks(true))
                return cut(n);
        }
        if (!literal(false))
            return Step::NeedMore;
        if (!blanks(false))
            return cut(n);
        external = true;
    }
    if (s[q] == '[') {
        ++q;
        if (internalSubset(s, q) == Step::NeedMore)
            return Step::NeedMore;
        if (!blanks(false))
            return cut(n);
    }
    if (s[q] != '>')
        fail(s, q, kSyntax);
    m_sawDoctype = true;
    m_externalSubset = external;
    p = q + 1;
    return Step::Done;
}

XmlStream::Step XmlStream::internalSubset(std::string_view s, std::size_t& p) {
    for (;;) {
        p = skipSpace(s, p);
        if (p == s.size()) {
            m_cutAt = m_offset + p;
            return Step::NeedMore;
        }
        if (s[p] == ']') {
            ++p;
            return Step::Done;
        }
        // A comment or an instruction cut by the end of the text is damage where it starts.
        m_cutAt = m_offset + p;
        if (startsWith(s, p, "<!--") == Prefix::Yes) {
            if (comment(s, p) == Step::NeedMore)
                return Step::NeedMore;
            continue;
        }
        if (startsWith(s, p, "<?") == Prefix::Yes) {
            if (processingInstruction(s, p) == Step::NeedMore)
                return Step::NeedMore;
            continue;
        }
        if (startsWith(s, p, "<!--") == Prefix::Cut)
            return Step::NeedMore;
        fail(s, p, kXmlOwnDeclarations);
    }
}

} // namespace lexorin::core
