// KVTML, read by the streaming XML reader of xml_stream.h as the text comes; the cards are told
// by kvtml_cards.h.
#include "core/formats/card_format_error.h"
#include "core/formats/card_reader.h"
#include "core/formats/kvtml_cards.h"
#include "core/formats/xml_stream.h"

namespace lexorin::core {

// Closes the innermost element; clearing m_target here is what drops a parent's text after its
// first child, since the parent's target is not restored.
void KvtmlCards::end() {
    const Element kind = m_stack.back();
    m_stack.pop_back();
    m_target = nullptr;
    if (kind == Element::Entry || kind == Element::OldEntry) {
        // With an answer element present, the entry is a card unless both texts are empty;
        // otherwise only a version 2 entry can use a non-empty comment as its answer, e.g.
        // question "dog" with comment "noun" and no translation 1 gives ("dog", "noun").
        if (m_card.hasAnswer) {
            if (!m_card.question.empty() || !m_card.answer.empty())
                m_sink.add(m_card.question, m_card.answer);
        } else if (kind == Element::Entry && m_card.hasComment && !m_card.comment.empty())
            m_sink.add(m_card.question, m_card.comment);
    }
}

// Only the first element of each kind in an entry counts.
std::string* KvtmlCards::targetOf(Element kind) {
    // The flag records that the element was present as well as claiming the buffer, so an empty
    // answer element still makes hasAnswer true, and a second answer element gets nullptr and its
    // text is dropped.
    const auto once = [](bool& seen, std::string& text) -> std::string* {
        if (seen)
            return nullptr;
        seen = true;
        return &text;
    };
    switch (kind) {
    case Element::Question:
    case Element::OldQuestion:
        return once(m_card.hasQuestion, m_card.question);
    case Element::Answer:
    case Element::OldAnswer:
        return once(m_card.hasAnswer, m_card.answer);
    case Element::Comment:
        return once(m_card.hasComment, m_card.comment);
    default:
        return nullptr;
    }
}

void KvtmlCards::Card::clear() {
    question.clear();
    answer.clear();
    comment.clear();
    hasQuestion = hasAnswer = hasComment = false;
}

namespace {

class KvtmlReader final : public CardTextReader, private XmlHandler {
public:
    explicit KvtmlReader(CardSink& sink) : m_cards(sink), m_xml(*this) {}

    void read(std::string_view text) override { m_xml.read(text); }
    void end() override { m_xml.end(); }

private:
    void startElement(std::string_view name, const std::vector<XmlAttribute>& attributes) override {
        // Called only when a translation is met; it gives the first id attribute's value, or
        // nullopt when none is present.
        const auto idOf = [&attributes]() -> std::optional<std::string_view> {
            for (const XmlAttribute& attribute : attributes) {
                if (attribute.name == "id")
                    return attribute.value;
            }
            return std::nullopt;
        };
        if (!m_cards.start(name, idOf))
            throw XmlRejection("это не словарь KVTML: документ начинается с элемента «" +
                               excerpt(name) + "»");
    }
    // The name is not checked: each end pops whatever kind the matching start pushed.
    void endElement(std::string_view) override { m_cards.end(); }
    void text(std::string_view text) override { m_cards.text(text); }

    KvtmlCards m_cards;
    XmlStream m_xml;
};

} // namespace

std::unique_ptr<CardTextReader> makeKvtmlReader(CardSink& sink) {
    return std::make_unique<KvtmlReader>(sink);
}

} // namespace lexorin::core
