// The parts of XML outside elements and character data, for the streaming XML reader: comments,
// processing instructions, the XML declaration and the document type declaration.
#include "xml_stream.h"

#include "xml_chars.h"

#include <cstring>

namespace lexorin::core {

using namespace xml;

// Fails at the first byte in [from, to) that isControl rejects, or at an 0xEF byte that
// isNonCharacter rejects; isNonCharacter sees s cut at to, so it never looks past the range.
void XmlStream::checkChars(std::string_view s, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (isControl(c) || (c == 0xEF && isNonCharacter(s.substr(0, to), i)))
            fail(s, i, kBadChar);
    }
}

// Reads a comment from p, where the 4 bytes of "<!--" start it. Every NeedMore return leaves p
// untouched, so the same p can be read again once more text is in s.
XmlStream::Step XmlStream::comment(std::string_view s, std::size_t& p) {
    const std::size_t n = s.size();
    // Each memchr finds the next dash; a dash not followed by another is stepped over by continue
    // and the loop's ++q.
    for (std::size_t q = p + 4;; ++q) {
        const auto* dash = static_cast<const char*>(std::memchr(s.data() + q, '-', n - q));
        if (dash == nullptr)
            return Step::NeedMore;
        q = static_cast<std::size_t>(dash - s.data());
        // A dash at the very end of s may still start "--", so it cannot be judged yet.
        if (q + 1 == n)
            return Step::NeedMore;
        if (s[q + 1] != '-')
            continue;
        if (q + 2 == n)
            return Step::NeedMore;
        // Two dashes may appear only as the start of "-->"; anything else after them fails.
        if (s[q + 2] != '>')
            fail(s, q, "два дефиса подряд в комментарии");
        // Characters are checked only once the end is found, so a NeedMore return has checked
        // nothing.
        checkChars(s, p + 4, q);
        p = q + 3;
        return Step::Done;
    }
}

// The target name starts after "<?". Nothing is checked past the target until "?>" is in s.
XmlStream::Step XmlStream::processingInstruction(std::string_view s, std::size_t& p) {
    const std::size_t from = p + 2;
    const std::size_t targetEnd = nameEnd(s, from);
    if (targetEnd == std::string_view::npos)
        return Step::NeedMore;
    // An empty target means the byte after "<?" starts no name.
    if (targetEnd == from)
        fail(s, from, kBadChar);
    const std::size_t end = s.find("?>", targetEnd);
    if (end == std::string_view::npos)
        return Step::NeedMore;
    const std::string_view target = s.substr(from, targetEnd - from);
    // Any mix of cases of "xml" is reserved; only lowercase "xml" is the declaration, so "XmL"
    // fails.
    if (target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' &&
        (target[2] | 0x20) == 'l') {
        if (target != "xml")
            fail(s, from, "имя инструкции «" + std::string(target) + "» зарезервировано");
        // doctype sets m_place to Prolog, so a declaration after it fails here.
        if (m_place != Place::Start)
            fail(s, p, "объявление XML не в начале файла");
        xmlDeclaration(s, targetEnd, end);
    } else {
        // The target must end at "?>" or at a blank; "<?abc!?>" fails at '!'.
        if (targetEnd != end && !isSpace(s[targetEnd]))
            fail(s, targetEnd, kSyntax);
        checkChars(s, targetEnd, end);
    }
    p = end + 2;
    return Step::Done;
}

// Reads the pseudo-attributes between the target's end (from) and "?>" (to), and sets m_standalone
// when standalone is given.
void XmlStream::xmlDeclaration(std::string_view s, std::size_t from, std::size_t to) {
    constexpr std::string_view kBad = "ошибка в объявлении XML";
    // Each of version, encoding and standalone, in this order, the first one required:
    // a blank, the name, '=' between optional blanks, and a quoted value.
    std::size_t q = from;
    const auto pseudoAttribute = [&](std::string_view name, std::string_view& value) {
        std::size_t r = skipSpace(s, q);
        // Returns false and leaves q as it was when no blank comes first or the name differs, so
        // the next name can be tried from the same q.
        if (r == q || s.compare(r, name.size(), name) != 0)
            return false;
        r = skipSpace(s, r + name.size());
        if (r == to || s[r] != '=')
            return false;
        r = skipSpace(s, r + 1);
        // Once '=' is seen, a quoted value is required; its absence fails rather than returning
        // false.
        if (r == to || (s[r] != '"' && s[r] != '\''))
            fail(s, r, kBad);
        const char quote = s[r];
        const std::size_t valueStart = ++r;
        // A value may hold only ASCII letters, digits, '.', '-' and '_'; reaching to before the
        // closing quote fails.
        for (; r < to && s[r] != quote; ++r) {
            const char c = s[r];
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '.' || c == '-' || c == '_'))
                fail(s, r, kBad);
        }
        if (r == to)
            fail(s, r, kBad);
        value = s.substr(valueStart, r - valueStart);
        q = r + 1;
        return true;
    };
    std::string_view value;
    if (!pseudoAttribute("version", value))
        fail(s, q, kBad);
    if (pseudoAttribute("encoding", value)) {
        // An encoding name must start with an ASCII letter; encoding="8bit" fails.
        if (value.empty() ||
            !((value[0] >= 'a' && value[0] <= 'z') || (value[0] >= 'A' && value[0] <= 'Z')))
            fail(s, q, kBad);
    }
    if (pseudoAttribute("standalone", value)) {
        if (value != "yes" && value != "no")
            fail(s, q, kBad);
        m_standalone = value == "yes";
    }
    // Only blanks may remain. A pseudo-attribute out of order is left unread and fails here; for
    // example, standalone before encoding.
    if (skipSpace(s, q) != to)
        fail(s, q, kBad);
}

// Skips the 9-byte opening, then reads a name, an optional SYSTEM or PUBLIC identifier, an
// optional internal subset and '>'. On NeedMore p is unchanged but m_place is already Prolog.
XmlStream::Step XmlStream::doctype(std::string_view s, std::size_t& p) {
    const std::size_t n = s.size();
    std::size_t q = p + 9;
    // An XML declaration is no longer in its place, not even inside this one.
    m_place = Place::Prolog;
    // Blanks before what follows: required before a name or a keyword.
    const auto blanks = [&](bool required) {
        const std::size_t r = skipSpace(s, q);
        // A missing required blank fails only when more text follows; at the end of s, blanks
        // returns false so the caller waits for more.
        if (r < n && required && r == q)
            fail(s, r, kSyntax);
        q = r;
        return q < n;
    };
    // A quoted literal; pubid: one of the characters a public identifier allows.
    const auto literal = [&](bool pubid) {
        // false means more text is needed: q is at the end of s, or the closing quote has not come
        // yet.
        if (q == n)
            return false;
        const char quote = s[q];
        if (quote != '"' && quote != '\'')
            fail(s, q, kSyntax);
        const std::size_t end = s.find(quote, q + 1);
        if (end == std::string_view::npos)
            return false;
        for (std::size_t i = q + 1; i < end; ++i) {
            const char c = s[i];
            if (pubid && !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == ' ' || c == '\r' || c == '\n' ||
                           std::strchr("-'()+,./:=?;!*#@$_%", c) != nullptr))
                fail(s, i, "недопустимый знак в публичном идентификаторе");
        }
        checkChars(s, q + 1, end);
        q = end + 1;
        return true;
    };
    if (!blanks(true))
        return Step::NeedMore;
    const std::size_t nameStop = nameEnd(s, q);
    if (nameStop == std::string_view::npos)
        return Step::NeedMore;
    if (nameStop == q)
        fail(s, q, kBadChar);
    q = nameStop;
    const std::size_t afterName = q;
    if (!blanks(false))
        return Step::NeedMore;
    bool external = false;
    // Anything but '[' or '>' must be an external identifier; q == afterName means no blank
    // separated it from the name.
    if (s[q] != '[' && s[q] != '>') {
        if (q == afterName)
            fail(s, q, kSyntax);
        const std::size_t keywordEnd = nameEnd(s, q);
        if (keywordEnd == std::string_view::npos)
            return Step::NeedMore;
        const std::string_view keyword = s.substr(q, keywordEnd - q);
        if (keyword != "SYSTEM" && keyword != "PUBLIC")
            fail(s, q, kSyntax);
        q = keywordEnd;
        if (!blanks(true))
            return Step::NeedMore;
        // PUBLIC takes a public-identifier literal and a blank before the system literal; SYSTEM
        // takes only the system literal.
        if (keyword == "PUBLIC") {
            if (!literal(true) || !blanks(true))
                return Step::NeedMore;
        }
        if (!literal(false) || !blanks(false))
            return Step::NeedMore;
        external = true;
    }
    // internalSubset leaves q just past ']'.
    if (s[q] == '[') {
        ++q;
        if (internalSubset(s, q) == Step::NeedMore || !blanks(false))
            return Step::NeedMore;
    }
    if (s[q] != '>')
        fail(s, q, kSyntax);
    // These fields are set only after the whole declaration is read, so a NeedMore return leaves
    // them as they were.
    m_sawDoctype = true;
    m_externalSubset = external;
    p = q + 1;
    return Step::Done;
}

// Reads the internal subset up to ']' and leaves p after it. Only blanks, comments and processing
// instructions are accepted; anything else fails with kXmlOwnDeclarations.
XmlStream::Step XmlStream::internalSubset(std::string_view s, std::size_t& p) {
    for (;;) {
        p = skipSpace(s, p);
        if (p == s.size())
            return Step::NeedMore;
        if (s[p] == ']') {
            ++p;
            return Step::Done;
        }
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
        // When s ends in a start of "<!--", such as "<!", the reader waits for more text rather
        // than failing.
        if (startsWith(s, p, "<!--") == Prefix::Cut)
            return Step::NeedMore;
        fail(s, p, kXmlOwnDeclarations);
    }
}

} // namespace lexorin::core
