#pragma once
// What an XML reader made of a document, written down so that two readers can be compared: the
// core's XmlStream (xml_stream.h) and expat (expat_xml_events.h). For the tests and the fuzz
// targets only (library lexorin_xml_reference).

#include <cstddef>
#include <string>
#include <string_view>

namespace lexorin::core {

struct XmlEventLog {
    // The elements and their text in document order as one canonical text: each start as
    // <name a='value' ...> with the attributes in the order the tag gives them, each end as
    // </name> (an empty element's too), and the text between them; in text '&', '<' and '>',
    // in values also '\'', are written as references, and CR as &#13;. Text split anywhere
    // reads the same, so runs of text are compared joined up. Comments, processing
    // instructions and the document type declaration leave nothing.
    std::string events;
    bool damaged = false;
    // Damage: the line (from 1) and the byte (from 0) it was found at, and what the reader said.
    std::size_t line = 0;
    std::size_t offset = 0;
    std::string description;
    // XmlStream only: the damage is in the document type declaration or is text outside markup
    // before or after the document's element (XmlStream::damageInDeclarations).
    bool inDeclarations = false;
};

// Writes events into an XmlEventLog's canonical text.
class XmlEventWriter {
public:
    explicit XmlEventWriter(std::string& out) : m_out(out) {}

    void startTag(std::string_view name);
    void attribute(std::string_view name, std::string_view value);
    void endStartTag();
    void endElement(std::string_view name);
    void text(std::string_view text);

private:
    void escaped(std::string_view text, bool inValue);

    std::string& m_out;
};

// The events of the core's XmlStream for text handed to it in pieces of `piece` bytes.
XmlEventLog xmlStreamEvents(std::string_view text, std::size_t piece);

} // namespace lexorin::core
