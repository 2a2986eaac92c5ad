#pragma once
// The cards of a KVTML document, told by its elements as an XML reader meets them.
//
// Version 2: each <entry> directly under <kvtml><entries> is a card, in document order: the
// <text> of its <translation id="0"> is the question and that of its <translation id="1"> the
// answer. An entry without translation 1 (the word lists of KDE's education programs) takes the
// <comment> of translation 0 as its answer, and an entry with neither is no card. A present but
// empty translation 1 is an empty answer, and an entry whose question and answer are both empty
// (a blank row another program saved) is no card; one with only an answer is a card. <entry>
// elements elsewhere (the lessons' references) are not cards.
// Version 1: each <e> directly under <kvtml> is a card, its first <o> the question and its first
// <t> the answer; an <e> without <t>, or with both texts empty, is no card.
//
// Only an element's own text counts, up to its first child element.

#include "core/formats/card_reader.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lexorin::core {

class KvtmlCards {
public:
    explicit KvtmlCards(CardSink& sink) : m_sink(sink) {}

    // The start of an element; idOf() gives its id attribute, if it has one (asked only of a
    // translation). False, with nothing changed, when it is the document's element and is not
    // <kvtml>.
    template <class IdOf> bool start(std::string_view name, const IdOf& idOf) {
        if (m_stack.empty() && name != "kvtml")
            return false;
        const Element kind = kindOf(name, idOf);
        switch (kind) {
        case Element::Entry:
        case Element::OldEntry:
            m_card.clear();
            break;
        case Element::Translation:
            m_translation = *idOf() == "0" ? 0 : 1;
            break;
        default:
            break;
        }
        m_stack.push_back(kind);
        m_target = targetOf(kind);
        if (m_target != nullptr)
            m_target->clear();
        return true;
    }

    void end();

    void text(std::string_view text) {
        if (m_target != nullptr)
            m_target->append(text);
    }

private:
    // What an element is, as far as reading cards goes.
    enum class Element {
        Other,
        Root,        // <kvtml>
        Entries,     // <kvtml><entries>
        Entry,       // an <entry> in <entries>
        Translation, // a <translation> of an entry, with id 0 or 1
        Question,    // the <text> of translation 0
        Answer,      // the <text> of translation 1
        Comment,     // the <comment> of translation 0
        OldEntry,    // version 1: an <e> in <kvtml>
        OldQuestion, // its <o>
        OldAnswer,   // its <t>
    };

    template <class IdOf> Element kindOf(std::string_view name, const IdOf& idOf) const {
        if (m_stack.empty())
            return Element::Root;
        switch (m_stack.back()) {
        case Element::Root:
            if (name == "entries")
                return Element::Entries;
            return name == "e" ? Element::OldEntry : Element::Other;
        case Element::Entries:
            return name == "entry" ? Element::Entry : Element::Other;
        case Element::Entry:
            if (name == "translation") {
                const std::optional<std::string_view> id = idOf();
                if (id && (*id == "0" || *id == "1"))
                    return Element::Translation;
            }
            return Element::Other;
        case Element::Translation:
            if (name == "text")
                return m_translation == 0 ? Element::Question : Element::Answer;
            if (name == "comment" && m_translation == 0)
                return Element::Comment;
            return Element::Other;
        case Element::OldEntry:
            if (name == "o")
                return Element::OldQuestion;
            return name == "t" ? Element::OldAnswer : Element::Other;
        default:
            return Element::Other;
        }
    }

    std::string* targetOf(Element kind);

    struct Card {
        std::string question, answer, comment;
        bool hasQuestion = false, hasAnswer = false, hasComment = false;
        // Empties the card, keeping the texts' room for the next.
        void clear();
    };

    CardSink& m_sink;
    std::vector<Element> m_stack;
    std::string* m_target = nullptr;
    Card m_card;
    int m_translation = 0;
};

} // namespace lexorin::core
