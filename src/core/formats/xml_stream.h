#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lexorin::core {

// The damage XmlStream reports for a document type declaration with declarations of its own.
inline constexpr std::string_view kXmlOwnDeclarations =
    "в объявлении DOCTYPE есть свои объявления (сущностей, атрибутов, элементов): такой файл не "
    "читается";

// An element's attributes as the start tag gives them, their values with references replaced
// and line breaks and tabs as blanks. Valid only during XmlHandler::startElement.
struct XmlAttribute {
    std::string_view name;
    std::string_view value;
};

// Thrown by a handler's startElement when the element makes the document one it does not read:
// the stream reports it as damage on the element's line.
class XmlRejection : public std::runtime_error {
public:
    explicit XmlRejection(const std::string& description);
};

// What an XmlStream finds, in document order. A handler may throw; the stream then stops.
class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    virtual void startElement(std::string_view name,
                              const std::vector<XmlAttribute>& attributes) = 0;
    virtual void endElement() = 0;
    // Character data of the element open now (CDATA sections and references included, line ends
    // as LF), in runs split anywhere between characters.
    virtual void text(std::string_view text) = 0;
};

// A streaming reader of well-formed XML in UTF-8, given in pieces split anywhere: it checks the
// document as XML 1.0 wants it and tells the handler its elements and text, holding only the
// markup a piece leaves unfinished and the names of the open elements; no tree is built.
//
// The encoding named in the XML declaration is not followed (the text is UTF-8 already). A
// document type declaration is passed by; one with declarations of its own (an internal subset
// holding more than comments and processing instructions) is not read, as its entities and
// default attributes could change the text. A reference to an entity other than the five XML
// defines is damage, unless the document type declaration names an external subset and the
// document is not standalone: the reference then stands for nothing.
//
// Damage throws CardFormatError with the line it was found on (for damage found only at the
// end, the last line).
class XmlStream {
public:
    explicit XmlStream(XmlHandler& handler) : m_handler(handler) {}

    void read(std::string_view text);
    // The end of the document.
    void end();

private:
    enum class Place { Start, Prolog, Content, Epilog };
    // The outcome of reading one thing at a position: read (the position moved), or more text
    // needed to tell.
    enum class Step { Done, NeedMore };

    // Reads whole things from the start of s; returns how many bytes were read.
    std::size_t parse(std::string_view s, bool final);
    Step charData(std::string_view s, std::size_t& p, bool final);
    // Appends what the reference at s[p] stands for to out.
    Step reference(std::string_view s, std::size_t& p, std::string& out);
    Step markup(std::string_view s, std::size_t& p);
    Step startTag(std::string_view s, std::size_t& p);
    Step endTag(std::string_view s, std::size_t& p);
    Step comment(std::string_view s, std::size_t& p);
    Step cdata(std::string_view s, std::size_t& p);
    Step processingInstruction(std::string_view s, std::size_t& p);
    void xmlDeclaration(std::string_view s, std::size_t from, std::size_t to);
    Step doctype(std::string_view s, std::size_t& p);
    Step internalSubset(std::string_view s, std::size_t& p);
    // Checks the characters of s[from, to) that markup holds as they are.
    void checkChars(std::string_view s, std::size_t from, std::size_t to);

    // Throws CardFormatError for damage at s[at].
    [[noreturn]] void fail(std::string_view s, std::size_t at, std::string_view description);

    struct PendingAttribute {
        std::string_view name;
        std::string_view value;
        std::size_t built; // the index of the value in m_values, or npos
    };

    XmlHandler& m_handler;
    Place m_place = Place::Start;
    bool m_sawDoctype = false;
    bool m_standalone = false;
    bool m_externalSubset = false;
    // The names of the open elements one after the other, and where each starts.
    std::string m_names;
    std::vector<std::size_t> m_nameStarts;
    std::vector<PendingAttribute> m_pending;
    std::vector<XmlAttribute> m_attributes;
    std::vector<std::string> m_values;
    std::string m_scratch;
    // Markup the pieces so far left unfinished.
    std::string m_carry;
    // The line the text not yet read starts on, and whether the text read ended with CR.
    std::size_t m_line = 1;
    bool m_endedWithCr = false;
    bool m_checkedMark = false;
};

} // namespace lexorin::core
