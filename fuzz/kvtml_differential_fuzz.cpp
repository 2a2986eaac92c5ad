// libFuzzer target: the core's KVTML reader against expat, both reading the same bytes decoded as
// a card file's are and split into the same pieces.
//  - a text expat takes for well-formed XML gives the same cards with both, unless it has a
//    document type declaration with declarations of its own, which the core's reader rejects;
//  - a text expat rejects the core's reader rejects too (it appends nothing), but where only the
//    characters a name may hold tell them apart: the core's reader follows the fifth edition of
//    XML 1.0 there, expat the earlier one.
#include "card_reader_fuzz.h"
#include "core/formats/card_reader.h"
#include "core/formats/kvtml_expat_reader.h"
#include "core/formats/xml_stream.h"

#include <expat.h>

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

// Expat on the text the readers were finally given, in pieces. It is not put behind the
// decoding itself: a reader that does not check UTF-8 on its own may be handed the first pieces
// as UTF-8 before the rest shows that the file is Windows-1251, and expat may reject that start
// (a name character of one edition of XML only) where the core's reader reads on until the text
// is taken again in the right encoding.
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

// Whether expat's verdict on the text is about a character outside ASCII that one edition of
// XML lets a name hold and the other does not.
bool nameCharactersDiffer(std::string_view bytes) {
    XML_Parser parser = XML_ParserCreate("UTF-8");
    const bool bad =
        XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), 1) != XML_STATUS_OK &&
        XML_GetErrorCode(parser) == XML_ERROR_INVALID_TOKEN;
    const XML_Index at = XML_GetCurrentByteIndex(parser);
    XML_ParserFree(parser);
    return bad && at >= 0 && static_cast<std::size_t>(at) < bytes.size() &&
           static_cast<unsigned char>(bytes[static_cast<std::size_t>(at)]) >= 0x80;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::size_t piece = 1 + data[0] % 64;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const Outcome ours = readWith(&lexorin::core::makeKvtmlReader, bytes, piece);
    const std::string text = decoded(bytes, piece);
    const Outcome reference = readWithExpat(text, piece);
    if (reference.cards) {
        if (ours.cards)
            check(*ours.cards == *reference.cards);
        else
            check(ours.error == lexorin::core::kXmlOwnDeclarations);
    } else if (ours.cards) {
        check(nameCharactersDiffer(text));
    }
    return 0;
}
