/*
 * Runs expat over text to build the reference event log and to adjust name characters before a
 * comparison. expatXmlEvents feeds the text in fixed-size pieces, and the three callbacks write
 * each start tag with its attributes, each end tag and each run of text into the log's events
 * string through XmlEventWriter. After the last piece a final empty call finishes the parse, and
 * on failure the log records the line, byte offset and description. withNamesBothEditionsTake
 * parses the whole text in one piece over and over, replacing each name character expat rejects
 * with 'x', until expat reports some other verdict.
 */
#include "expat_xml_events.h"

#include "core/formats/xml_chars.h"
#include "core/text/utf8_char.h"

#include <expat.h>

#include <memory>
#include <new>

namespace lexorin::core {

namespace {

// Lets Parser free the expat parser on every exit path, including when a later call throws.
struct ParserFree {
    void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
};
using Parser = std::unique_ptr<XML_ParserStruct, ParserFree>;

Parser makeParser() {
    // The encoding given here takes precedence over the XML declaration, so the text is always
    // read as UTF-8.
    Parser parser(XML_ParserCreate("UTF-8"));
    // A null parser means expat could not allocate one.
    if (!parser)
        throw std::bad_alloc();
    return parser;
}

void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    // The user data is the log's events string, set in expatXmlEvents.
    XmlEventWriter writer(*static_cast<std::string*>(data));
    writer.startTag(name);
    // Expat passes attributes as a null-terminated array of name and value pairs, hence the step
    // of two.
    for (const XML_Char** a = attributes; a[0] != nullptr; a += 2)
        writer.attribute(a[0], a[1]);
    writer.endStartTag();
}

void XMLCALL onEnd(void* data, const XML_Char* name) {
    XmlEventWriter(*static_cast<std::string*>(data)).endElement(name);
}

void XMLCALL onText(void* data, const XML_Char* text, int length) {
    // The text is not null-terminated, and expat may split one run of text over several calls.
    XmlEventWriter(*static_cast<std::string*>(data))
        .text(std::string_view(text, static_cast<std::size_t>(length)));
}

// Expat's verdict on the whole text in one piece: its error and the byte it was found at.
struct Verdict {
    XML_Error error = XML_ERROR_NONE;
    std::size_t offset = 0;
};

Verdict verdictOn(std::string_view text) {
    const Parser parser = makeParser();
    // The whole text goes in one final call, so the byte index is counted from the start of the
    // text.
    if (XML_Parse(parser.get(), text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK)
        return {};
    return {XML_GetErrorCode(parser.get()),
            static_cast<std::size_t>(XML_GetCurrentByteIndex(parser.get()))};
}

// Whether the character before text[at] is one a name may hold, so that one at text[at] would
// continue that name rather than start one.
bool continuesName(std::string_view text, std::size_t at) {
    std::size_t start = at;
    // Steps back over UTF-8 continuation bytes (10xxxxxx), at most four, to the lead byte. For "é"
    // (C3 A9) before `at`, it stops on C3, and `before` holds two bytes.
    while (start > 0 && at - start < 4) {
        --start;
        if ((static_cast<unsigned char>(text[start]) & 0xC0) != 0x80)
            break;
    }
    // At the very start of the text there is no character before.
    if (start == at)
        return false;
    const std::string_view before = text.substr(start, at - start);
    const Utf8Char c = decodeUtf8Char(before);
    // A malformed or cut-off sequence is treated as not a name character.
    if (c.length != before.size())
        return false;
    return c.code < 0x80 ? xml::kAsciiName[c.code] != 0 : xml::nameCode(c.code);
}

} // namespace

XmlEventLog expatXmlEvents(std::string_view text, std::size_t piece) {
    XmlEventLog log;
    const Parser parser = makeParser();
    XML_SetUserData(parser.get(), &log.events);
    XML_SetElementHandler(parser.get(), &onStart, &onEnd);
    XML_SetCharacterDataHandler(parser.get(), &onText);
    bool parsed = true;
    // Each slice is fed with isFinal 0, so expat also meets splits inside tags and characters.
    // substr shortens the last slice, and the loop stops at the first failure.
    for (std::size_t at = 0; parsed && at < text.size(); at += piece) {
        const std::string_view part = text.substr(at, piece);
        parsed =
            XML_Parse(parser.get(), part.data(), static_cast<int>(part.size()), 0) == XML_STATUS_OK;
    }
    // The closing empty call reports damage that shows only at the end, such as an element still
    // open.
    if (parsed)
        parsed = XML_Parse(parser.get(), nullptr, 0, 1) == XML_STATUS_OK;
    if (!parsed) {
        log.damaged = true;
        log.line = XML_GetCurrentLineNumber(parser.get());
        // Expat has no position for an empty text, whose damage is at its end.
        const XML_Index at = XML_GetCurrentByteIndex(parser.get());
        log.offset = at < 0 ? text.size() : static_cast<std::size_t>(at);
        log.description = XML_ErrorString(XML_GetErrorCode(parser.get()));
    }
    return log;
}

std::string withNamesBothEditionsTake(std::string_view text) {
    std::string taken(text);
    for (;;) {
        const Verdict verdict = verdictOn(taken);
        // Any other error, or no error at all, is left as it is, and so is an error at the end of
        // the text.
        if (verdict.error != XML_ERROR_INVALID_TOKEN || verdict.offset >= taken.size())
            return taken;
        const Utf8Char c = decodeUtf8Char(std::string_view(taken).substr(verdict.offset));
        const bool continues = continuesName(taken, verdict.offset);
        // An ASCII character, or one the fifth edition also rejects at this place, is a real error
        // and stays.
        if (c.code < 0x80 || !(continues ? xml::nameCode(c.code) : xml::nameStartCode(c.code)))
            return taken;
        // Using as many 'x' bytes as the character had keeps every offset and line in place. Each
        // pass turns a non-ASCII character into ASCII, so the loop ends.
        taken.replace(verdict.offset, c.length, c.length, 'x');
    }
}

} // namespace lexorin::core
