// libFuzzer target: the core's XML and KVTML readers against expat, both reading the same bytes
// decoded as a card file's are and split into the same pieces.
//
// XML, event by event (support/xml_event_log.h), on the decoded text:
//  - where expat finds the text well-formed, XmlStream gives the same elements, attributes and
//    text, unless the text has a document type declaration with declarations of its own, which
//    XmlStream does not read;
//  - where expat finds damage, XmlStream finds damage too, at the same byte, and the events
//    before it are the same as far as both went (one may tell some text before it stops that
//    the other does not); but in a document type declaration and in text outside markup before
//    or after the document's element, which expat reads token by token by the grammar of
//    declarations, expat may find the damage at another byte;
//  - the line XmlStream gives is the line of that byte.
// The one rule the two differ in by design is the characters a name may hold, and the text
// both read has those expat alone rejects replaced by ASCII (withNamesBothEditionsTake). Expat
// also reads a text that starts with a NUL byte as UTF-16, whatever it is told; XmlStream
// rejects such a text, as no XML character is NUL.
//
// KVTML, card by card, on the bytes as a card file: the cards of the core's reader are those of
// expat's reader through the same rules (kvtml_cards.h), and the damage the same.
#include "card_reader_fuzz.h"
#include "core/formats/card_reader.h"
#include "core/formats/xml_stream.h"
#include "reference/expat_xml_events.h"
#include "reference/kvtml_expat_reader.h"

#include <memory>
#include <optional>

namespace {

using lexorin::fuzz::Cards;
using lexorin::fuzz::check;

struct Outcome {
    std::optional<Cards> cards; // none when the text is damaged
    std::string error;
};

Outcome readWith(const lexorin::core::CardReaderMaker& makeReader, std::string_view bytes,
                 std::size_t piece) {
    lexorin::core::CardList list;
    try {
        lexorin::core::appendCardText(bytes, makeReader, list, piece);
    } catch (const lexorin::core::CardFormatError& error) {
        check(list.rowCount() == 1);
        return {std::nullopt, error.description()};
    }
    return {lexorin::fuzz::cardsFrom(list, 1), {}};
}

// The text the readers were given: the bytes decoded as a card file's are.
class TextCollector final : public lexorin::core::CardTextReader {
public:
    explicit TextCollector(std::string& text) : m_text(text) { m_text.clear(); }
    void read(std::string_view text) override { m_text.append(text); }
    void end() override {}

private:
    std::string& m_text;
};

std::string decoded(std::string_view bytes, std::size_t piece) {
    std::string text;
    lexorin::core::CardList list;
    lexorin::core::appendCardText(
        bytes, [&text](lexorin::core::CardSink&) { return std::make_unique<TextCollector>(text); },
        list, piece);
    return text;
}

// Expat's KVTML reader on the text the readers were finally given, in pieces. It is not put
// behind the decoding itself: a reader that does not check UTF-8 on its own may be handed the
// first pieces as UTF-8 before the rest shows that the file is Windows-1251, and expat may
// reject that start where the core's reader reads on until the text is taken again in the right
// encoding.
Outcome readWithExpat(std::string_view text, std::size_t piece) {
    lexorin::core::CardList list;
    try {
        lexorin::core::CardSink sink(list);
        const auto reader = lexorin::core::makeExpatKvtmlReader(sink);
        for (std::size_t at = 0; at < text.size(); at += piece)
            reader->read(text.substr(at, piece));
        reader->end();
        sink.finish();
    } catch (const lexorin::core::CardFormatError& error) {
        return {std::nullopt, error.description()};
    }
    return {lexorin::fuzz::cardsFrom(list, 1), {}};
}

// Whether one event text is the start of the other, but that the last text may be cut: each
// reader may have told some of the text before the damage that the other did not.
bool agreeSoFar(std::string_view a, std::string_view b) {
    if (a.size() > b.size())
        std::swap(a, b);
    return b.starts_with(a);
}

// The line of text[at], counting LF, CR LF and a lone CR as one line break each. (Expat's own
// count is not used: it counts CR LF twice where the pieces split it.)
std::size_t lineOf(std::string_view text, std::size_t at) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < at && i < text.size(); ++i) {
        if (text[i] == '\r' || (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')))
            ++line;
    }
    return line;
}

// Whether expat takes the text for UTF-16 whatever it is told: it does when the text starts with
// a NUL byte or with '<' and a NUL byte. Such a text is no XML in UTF-8 (no character is NUL).
bool expatReadsAsUtf16(std::string_view text) {
    return text.starts_with('\0') || text.starts_with(std::string_view("<\0", 2));
}

void compareXml(std::string_view text, std::size_t piece) {
    const lexorin::core::XmlEventLog ours = lexorin::core::xmlStreamEvents(text, piece);
    if (expatReadsAsUtf16(text)) {
        check(ours.damaged);
        return;
    }
    const lexorin::core::XmlEventLog reference = lexorin::core::expatXmlEvents(text, piece);
    if (ours.damaged && ours.description == lexorin::core::kXmlOwnDeclarations)
        return;
    check(ours.damaged == reference.damaged);
    if (!ours.damaged) {
        check(ours.events == reference.events);
        return;
    }
    check(agreeSoFar(ours.events, reference.events));
    check(ours.line == lineOf(text, ours.offset));
    if (ours.inDeclarations)
        return;
    check(ours.offset == reference.offset);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::size_t piece = 1 + data[0] % 64;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string text = decoded(bytes, piece);
    const std::string taken = lexorin::core::withNamesBothEditionsTake(text);
    compareXml(taken, piece);

    if (taken != text || expatReadsAsUtf16(text))
        return 0;
    const Outcome ours = readWith(&lexorin::core::makeKvtmlReader, bytes, piece);
    const Outcome reference = readWithExpat(text, piece);
    if (reference.cards) {
        if (ours.cards)
            check(*ours.cards == *reference.cards);
        else
            check(ours.error == lexorin::core::kXmlOwnDeclarations);
    } else {
        check(!ours.cards);
    }
    return 0;
}
