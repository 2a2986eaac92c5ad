/*
 * Turns the events of an XML reader into one canonical string, so that two readers' output can be
 * compared. Recorder, an XmlHandler, passes each element start with its attributes, each end and
 * each run of text to an XmlEventWriter, which appends to the string it holds by reference.
 * xmlStreamEvents hands the document to XmlStream in fixed-size pieces and then calls end. A
 * CardFormatError stops the reading and fills the log's damage fields from the error and the
 * stream; the events written before it stay in the log.
 */
#include "xml_event_log.h"

#include "core/formats/card_format_error.h"
#include "core/formats/xml_stream.h"

namespace lexorin::core {

void XmlEventWriter::startTag(std::string_view name) {
    m_out += '<';
    m_out += name;
}

void XmlEventWriter::attribute(std::string_view name, std::string_view value) {
    m_out += ' ';
    m_out += name;
    m_out += "='";
    escaped(value, true);
    m_out += '\'';
}

void XmlEventWriter::endStartTag() {
    m_out += '>';
}

void XmlEventWriter::endElement(std::string_view name) {
    m_out += "</";
    m_out += name;
    m_out += '>';
}

void XmlEventWriter::text(std::string_view text) {
    escaped(text, false);
}

// Only '&', '<', '>', CR and, inside a value, the single quote are replaced; every other byte is
// copied as it is. The quote needs a reference only in values, because attribute writes values
// between single quotes.
void XmlEventWriter::escaped(std::string_view text, bool inValue) {
    for (const char c : text) {
        switch (c) {
        case '&':
            m_out += "&amp;";
            break;
        case '<':
            m_out += "&lt;";
            break;
        case '>':
            m_out += "&gt;";
            break;
        case '\r':
            m_out += "&#13;";
            break;
        case '\'':
            m_out += inValue ? "&apos;" : "'";
            break;
        default:
            m_out += c;
        }
    }
}

namespace {

class Recorder final : public XmlHandler {
public:
    explicit Recorder(std::string& out) : m_writer(out) {}

private:
    void startElement(std::string_view name, const std::vector<XmlAttribute>& attributes) override {
        m_writer.startTag(name);
        for (const XmlAttribute& attribute : attributes)
            m_writer.attribute(attribute.name, attribute.value);
        m_writer.endStartTag();
    }
    void endElement(std::string_view name) override { m_writer.endElement(name); }
    void text(std::string_view text) override { m_writer.text(text); }

    XmlEventWriter m_writer;
};

} // namespace

XmlEventLog xmlStreamEvents(std::string_view text, std::size_t piece) {
    XmlEventLog log;
    Recorder recorder(log.events);
    XmlStream stream(recorder);
    try {
        // Each read gets at most piece bytes, and substr clamps the last one: 10 bytes with piece
        // 4 are read as 4, 4 and 2. Empty text makes no read and goes straight to end. piece must
        // be at least 1, since at grows by it.
        for (std::size_t at = 0; at < text.size(); at += piece)
            stream.read(text.substr(at, piece));
        // end comes after the last piece, so damage that shows only once the input is over is
        // caught as well.
        stream.end();
    } catch (const CardFormatError& error) {
        log.damaged = true;
        log.line = error.line();
        log.offset = stream.damageOffset();
        log.inDeclarations = stream.damageInDeclarations();
        log.description = error.description();
    }
    return log;
}

} // namespace lexorin::core
