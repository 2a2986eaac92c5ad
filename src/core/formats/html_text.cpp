#include "core/formats/html_text.h"

#include "core/text/utf8_char.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <utility>

namespace lexorin::core {

namespace {

// Elements whose end ends a line of text.
constexpr std::array<std::string_view, 18> kBlockElements = {
    "div", "p",  "li", "tr", "h1", "h2", "h3",         "h4",  "h5",
    "h6",  "ul", "ol", "dl", "dt", "dd", "blockquote", "pre", "table",
};

constexpr std::array<std::pair<std::string_view, char32_t>, 32> kNamedEntities = {{
    {"amp", U'&'},      {"lt", U'<'},      {"gt", U'>'},      {"quot", U'"'},    {"apos", U'\''},
    {"nbsp", 0xA0},     {"shy", 0xAD},     {"copy", 0xA9},    {"reg", 0xAE},     {"deg", 0xB0},
    {"plusmn", 0xB1},   {"middot", 0xB7},  {"laquo", 0xAB},   {"raquo", 0xBB},   {"times", 0xD7},
    {"divide", 0xF7},   {"ndash", 0x2013}, {"mdash", 0x2014}, {"lsquo", 0x2018}, {"rsquo", 0x2019},
    {"sbquo", 0x201A},  {"ldquo", 0x201C}, {"rdquo", 0x201D}, {"bdquo", 0x201E}, {"bull", 0x2022},
    {"hellip", 0x2026}, {"euro", 0x20AC},  {"trade", 0x2122}, {"larr", 0x2190},  {"rarr", 0x2192},
    {"sect", 0xA7},     {"para", 0xB6},
}};

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// A tag's text between '<' and '>': whether it is a line end.
bool tagBreaksLine(std::string_view tag) {
    const bool closing = !tag.empty() && tag.front() == '/';
    if (closing)
        tag.remove_prefix(1);
    std::size_t length = 0;
    while (length < tag.size() &&
           (isAsciiLetter(tag[length]) || std::isdigit(static_cast<unsigned char>(tag[length]))))
        ++length;
    const std::string name = lower(tag.substr(0, length));
    if (name == "br")
        return true;
    return closing &&
           std::find(kBlockElements.begin(), kBlockElements.end(), name) != kBlockElements.end();
}

// Decodes the reference that `text` starts with ('&' to ';'); returns its length, 0 for none.
// A reference is at most 32 bytes long, so no more of the text is looked at.
std::size_t decodeReference(std::string_view text, std::string& out) {
    const std::size_t semicolon = text.substr(0, 33).find(';');
    if (semicolon == std::string_view::npos || semicolon < 2)
        return 0;
    const std::string_view body = text.substr(1, semicolon - 1);
    char32_t code = 0;
    if (body.front() == '#') {
        const bool hex = body.size() > 1 && (body[1] == 'x' || body[1] == 'X');
        const std::string_view digits = body.substr(hex ? 2 : 1);
        if (digits.empty())
            return 0;
        std::uint32_t value = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
        if (end != digits.data() + digits.size())
            return 0;
        const bool valid = error == std::errc() && value != 0 && value < 0x110000 &&
                           (value < 0xD800 || value > 0xDFFF);
        code = valid ? value : 0xFFFD;
    } else {
        const auto found = std::find_if(kNamedEntities.begin(), kNamedEntities.end(),
                                        [&](const auto& entity) { return entity.first == body; });
        if (found == kNamedEntities.end())
            return 0;
        code = found->second;
    }
    appendUtf8(code, out);
    return semicolon + 1;
}

// Finds `what` at or after positions that only grow, looking at each byte of the text once: the
// last place found is the answer for every position up to it, and where none was found there is
// none further on either. (Without it, many '<' or "<!--" that nothing closes would each search
// the rest of the text.)
class ForwardFind {
public:
    ForwardFind(std::string_view text, std::string_view what) : m_text(text), m_what(what) {}

    std::size_t operator()(std::size_t from) {
        if (!m_searched || (m_found != std::string_view::npos && from > m_found)) {
            m_searched = true;
            m_found = m_text.find(m_what, from);
        }
        return m_found;
    }

private:
    std::string_view m_text;
    std::string_view m_what;
    bool m_searched = false;
    std::size_t m_found = std::string_view::npos;
};

} // namespace

std::string plainTextOfHtml(std::string_view html) {
    std::string out;
    out.reserve(html.size());
    ForwardFind commentEnd(html, "-->");
    ForwardFind tagEnd(html, ">");
    std::size_t i = 0;
    while (i < html.size()) {
        const char c = html[i];
        if (c == '<' && html.substr(i, 4) == "<!--") {
            const std::size_t close = commentEnd(i + 4);
            if (close != std::string_view::npos) {
                i = close + 3;
                continue;
            }
        } else if (c == '<' && i + 1 < html.size() &&
                   (isAsciiLetter(html[i + 1]) || html[i + 1] == '/' || html[i + 1] == '!' ||
                    html[i + 1] == '?')) {
            const std::size_t close = tagEnd(i + 1);
            if (close != std::string_view::npos) {
                if (tagBreaksLine(html.substr(i + 1, close - i - 1)))
                    out += ' ';
                i = close + 1;
                continue;
            }
        } else if (c == '&') {
            const std::size_t length = decodeReference(html.substr(i), out);
            if (length != 0) {
                i += length;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

} // namespace lexorin::core
