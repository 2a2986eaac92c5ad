#pragma once

#include <cstddef>
#include <optional>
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

// What an XmlStream finds, in document order: the events of the document's elements and their
// text, which are all that XML gives a reader (comments, processing instructions and the
// document type declaration are checked and passed by). A handler may throw; the stream then
// stops. The KVTML reader takes its cards from these events, and the tests and fuzz targets
// compare them with those of another XML parser.
class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    // The start of an element, its attributes in the order the start tag gives them.
    virtual void startElement(std::string_view name,
                              const std::vector<XmlAttribute>& attributes) = 0;
    // Its end (an empty element's comes right after its start).
    virtual void endElement(std::string_view name) = 0;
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
// Damage throws CardFormatError with the line it was found on, as soon as the text read so far
// cannot start a well-formed document: markup is damaged at the first character that no
// continuation could make right, as expat finds it. Markup the text leaves unfinished is damage
// on the line where it starts, and an element left open on the last line.
class XmlStream {
public:
    explicit XmlStream(XmlHandler& handler) : m_handler(handler) {}

    void read(std::string_view text);
    // The end of the document.
    void end();

    // Once read() or end() has thrown CardFormatError for damage: the byte it was found at,
    // counted from the start of the text (the byte-order mark included). Unfinished markup is
    // damage at its '<' or '&' (a document type declaration where the end cut it); an element or
    // CDATA section left open, at the end of the text (at a CR or "]" that ends it); a rejection
    // by the handler, at its element's '<'.
    std::size_t damageOffset() const noexcept { return m_damageOffset; }
    // Whether that damage is in the document type declaration, or is text outside markup before
    // or after the document's element. (Expat reads both by the grammar of declarations, token
    // by token, and may find the damage at another byte.)
    bool damageInDeclarations() const noexcept { return m_damageInDeclarations; }

private:
    enum class Place { Start, Prolog, Content, Epilog };
    // The outcome of reading one thing at a position: read (the position moved), or more text
    // needed to tell.
    enum class Step { Done, NeedMore };

    // Reads whole things from the start of s; returns how many bytes were read.
    std::size_t parse(std::string_view s, bool final);
    Step charData(std::string_view s, std::size_t& p, bool final);
    // Moves p from the reference at s[p] ('&') past its end (';'), its form checked.
    Step referenceEnd(std::string_view s, std::size_t& p);
    // Appends what the whole reference s[from, to) stands for to out. An entity not known is
    // damage at s[unknownAt].
    void resolveReference(std::string_view s, std::size_t from, std::size_t to, std::string& out,
                          std::size_t unknownAt);
    Step markup(std::string_view s, std::size_t& p);
    // "<!" before or after the document's element: a document type declaration.
    Step declaration(std::string_view s, std::size_t& p);
    Step startTag(std::string_view s, std::size_t& p);
    // The attribute whose name starts at s[p]; added to m_pending.
    Step attribute(std::string_view s, std::size_t& p);
    // The quoted value whose opening quote is at s[p]; p is left at its closing quote.
    Step attributeValue(std::string_view s, std::size_t& p);
    // What a value read in the tag at s[tag] stands for: the value itself, or one built in
    // m_values.
    std::string_view attributeText(std::string_view s, std::size_t tag, std::string_view value);
    // The start tag at s[p] is read: checks its attributes, tells the handler, opens the element.
    void openElement(std::string_view s, std::size_t p, std::string_view name, bool empty);
    Step endTag(std::string_view s, std::size_t& p);
    Step comment(std::string_view s, std::size_t& p);
    // The text of the CDATA section open now, up to its end "]]>".
    Step cdata(std::string_view s, std::size_t& p, bool final);
    Step processingInstruction(std::string_view s, std::size_t& p);
    void xmlDeclaration(std::string_view s, std::size_t from, std::size_t to);
    Step doctype(std::string_view s, std::size_t& p);
    Step internalSubset(std::string_view s, std::size_t& p);
    // Checks the characters of s[from, to) that markup holds as they are.
    void checkChars(std::string_view s, std::size_t from, std::size_t to);

    // Throws CardFormatError for damage at s[at].
    [[noreturn]] void fail(std::string_view s, std::size_t at, std::string_view description);
    // The same for damage found at the end of the text, on the line given.
    [[noreturn]] void failAtEnd(std::size_t line, const std::string& description);

    // An attribute of the start tag being read: its name and value as the tag gives them.
    struct PendingAttribute {
        std::string_view name;
        std::string_view value;
    };

    XmlHandler& m_handler;
    Place m_place = Place::Start;
    // Whether the text being read is the last of it, and where its end cut the markup left
    // unfinished (see doctype()).
    bool m_final = false;
    std::optional<std::size_t> m_cutAt;
    bool m_sawDoctype = false;
    bool m_inCdata = false;
    bool m_standalone = false;
    bool m_externalSubset = false;
    // The names of the open elements one after the other, and where each starts.
    std::string m_names;
    std::vector<std::size_t> m_nameStarts;
    std::vector<PendingAttribute> m_pending;
    std::vector<XmlAttribute> m_attributes;
    std::vector<std::string> m_values;
    // How many of m_values the start tag being told has built.
    std::size_t m_built = 0;
    std::string m_scratch;
    // Markup the pieces so far left unfinished, which starts at byte m_offset of the text, and
    // the size it must reach before it is read again.
    std::string m_carry;
    std::size_t m_offset = 0;
    std::size_t m_retryAt = 0;
    std::size_t m_damageOffset = 0;
    bool m_readingDeclarations = false;
    bool m_damageInDeclarations = false;
    // The line the text not yet read starts on, and whether the text read ended with CR.
    std::size_t m_line = 1;
    bool m_endedWithCr = false;
    bool m_checkedMark = false;
};

} // namespace lexorin::core
