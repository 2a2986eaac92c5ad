// KVTML, read with expat as the text streams in; no tree of the document is built.
//
// Version 2: each <entry> directly under <kvtml><entries> is a card, in document order: the
// <text> of its <translation id="0"> is the question and that of its <translation id="1"> the
// answer. An entry without translation 1 (the word lists of KDE's education programs) takes the
// <comment> of translation 0 as its answer, and an entry with neither is no card. A present but
// empty translation 1 is an empty answer. <entry> elements elsewhere (the lessons' references)
// are not cards.
// Version 1: each <e> directly under <kvtml> is a card, its first <o> the question and its first
// <t> the answer; an <e> without <t> is no card.
#include "card_format_error.h"
#include "card_reader.h"

#include <expat.h>

#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace lexorin::core {

namespace {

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

std::string russianXmlError(XML_Error code) {
    switch (code) {
    case XML_ERROR_NO_MEMORY:
        return "не хватает памяти";
    case XML_ERROR_SYNTAX:
        return "ошибка в записи XML";
    case XML_ERROR_NO_ELEMENTS:
        return "в документе нет ни одного элемента";
    case XML_ERROR_INVALID_TOKEN:
        return "недопустимый знак в XML";
    case XML_ERROR_UNCLOSED_TOKEN:
        return "тег не закрыт";
    case XML_ERROR_PARTIAL_CHAR:
        return "неполный знак";
    case XML_ERROR_TAG_MISMATCH:
        return "закрывающий тег не совпадает с открывающим";
    case XML_ERROR_DUPLICATE_ATTRIBUTE:
        return "атрибут повторяется";
    case XML_ERROR_JUNK_AFTER_DOC_ELEMENT:
        return "текст после конца документа";
    case XML_ERROR_UNDEFINED_ENTITY:
        return "неизвестная сущность";
    case XML_ERROR_RECURSIVE_ENTITY_REF:
        return "сущность ссылается на саму себя";
    case XML_ERROR_INVALID_ARGUMENT:
    case XML_ERROR_AMPLIFICATION_LIMIT_BREACH:
        return "сущности разворачиваются в слишком длинный текст";
    case XML_ERROR_UNCLOSED_CDATA_SECTION:
        return "раздел CDATA не закрыт";
    case XML_ERROR_BAD_CHAR_REF:
        return "ссылка на недопустимый знак";
    case XML_ERROR_MISPLACED_XML_PI:
        return "объявление XML не в начале файла";
    default:
        return std::string("ошибка XML: ") + XML_ErrorString(code);
    }
}

class KvtmlReader final : public CardTextReader {
public:
    explicit KvtmlReader(CardSink& sink) : m_sink(sink), m_parser(XML_ParserCreate("UTF-8")) {
        if (m_parser == nullptr)
            throw std::bad_alloc();
        XML_SetUserData(m_parser, this);
        XML_SetElementHandler(m_parser, &KvtmlReader::onStart, &KvtmlReader::onEnd);
        XML_SetCharacterDataHandler(m_parser, &KvtmlReader::onText);
    }
    ~KvtmlReader() override { XML_ParserFree(m_parser); }
    KvtmlReader(const KvtmlReader&) = delete;
    KvtmlReader& operator=(const KvtmlReader&) = delete;

    void read(std::string_view text) override {
        // Pieces are at most a piece of a file, well within expat's int.
        parse(text, false);
    }
    void end() override {
        parse({}, true);
        if (!m_sawRoot)
            throw CardFormatError(1, "в файле нет элемента kvtml");
    }

private:
    void parse(std::string_view text, bool final) {
        const XML_Status status =
            XML_Parse(m_parser, text.data(), static_cast<int>(text.size()), final ? 1 : 0);
        if (m_failure)
            std::rethrow_exception(m_failure);
        if (status != XML_STATUS_OK)
            throw CardFormatError(XML_GetCurrentLineNumber(m_parser),
                                  russianXmlError(XML_GetErrorCode(m_parser)));
    }

    // Stops the parser with a failure that read() or end() throws.
    void fail(std::exception_ptr failure) {
        if (!m_failure)
            m_failure = failure;
        XML_StopParser(m_parser, XML_FALSE);
    }

    static const char* attribute(const XML_Char** attributes, const char* name) {
        for (; attributes[0] != nullptr; attributes += 2) {
            if (std::strcmp(attributes[0], name) == 0)
                return attributes[1];
        }
        return nullptr;
    }

    Element kindOf(const char* name, const XML_Char** attributes) const {
        const Element parent = m_stack.empty() ? Element::Other : m_stack.back();
        if (m_stack.empty())
            return std::strcmp(name, "kvtml") == 0 ? Element::Root : Element::Other;
        switch (parent) {
        case Element::Root:
            if (std::strcmp(name, "entries") == 0)
                return Element::Entries;
            return std::strcmp(name, "e") == 0 ? Element::OldEntry : Element::Other;
        case Element::Entries:
            return std::strcmp(name, "entry") == 0 ? Element::Entry : Element::Other;
        case Element::Entry:
            if (std::strcmp(name, "translation") == 0) {
                const char* id = attribute(attributes, "id");
                if (id != nullptr && (std::strcmp(id, "0") == 0 || std::strcmp(id, "1") == 0))
                    return Element::Translation;
            }
            return Element::Other;
        case Element::Translation:
            if (std::strcmp(name, "text") == 0)
                return m_translation == 0 ? Element::Question : Element::Answer;
            if (std::strcmp(name, "comment") == 0 && m_translation == 0)
                return Element::Comment;
            return Element::Other;
        case Element::OldEntry:
            if (std::strcmp(name, "o") == 0)
                return Element::OldQuestion;
            return std::strcmp(name, "t") == 0 ? Element::OldAnswer : Element::Other;
        default:
            return Element::Other;
        }
    }

    void start(const char* name, const XML_Char** attributes) {
        if (m_stack.empty() && std::strcmp(name, "kvtml") != 0)
            throw CardFormatError(XML_GetCurrentLineNumber(m_parser),
                                  "это не словарь KVTML: документ начинается с элемента «" +
                                      std::string(name) + "»");
        const Element kind = kindOf(name, attributes);
        switch (kind) {
        case Element::Root:
            m_sawRoot = true;
            break;
        case Element::Entry:
        case Element::OldEntry:
            m_card.clear();
            break;
        case Element::Translation:
            m_translation = std::strcmp(attribute(attributes, "id"), "0") == 0 ? 0 : 1;
            break;
        default:
            break;
        }
        m_stack.push_back(kind);
        m_target = targetOf(kind);
        if (m_target != nullptr)
            m_target->clear();
    }

    // The text an element's character data goes to, or null. Only the first element of each
    // kind in an entry counts.
    std::string* targetOf(Element kind) {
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

    void finishElement() {
        // The parser may still report the end of an element whose start failed (<a/>) before
        // it stops.
        if (m_failure || m_stack.empty())
            return;
        const Element kind = m_stack.back();
        m_stack.pop_back();
        m_target = nullptr;
        if (kind == Element::Entry || kind == Element::OldEntry) {
            if (m_card.hasAnswer)
                m_sink.add(m_card.question, m_card.answer);
            else if (kind == Element::Entry && m_card.hasComment && !m_card.comment.empty())
                m_sink.add(m_card.question, m_card.comment);
        }
    }

    static void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** attributes) {
        auto* self = static_cast<KvtmlReader*>(data);
        try {
            self->start(name, attributes);
        } catch (...) {
            self->fail(std::current_exception());
        }
    }

    static void XMLCALL onEnd(void* data, const XML_Char*) {
        auto* self = static_cast<KvtmlReader*>(data);
        try {
            self->finishElement();
        } catch (...) {
            self->fail(std::current_exception());
        }
    }

    static void XMLCALL onText(void* data, const XML_Char* text, int length) {
        auto* self = static_cast<KvtmlReader*>(data);
        if (self->m_target == nullptr || self->m_failure)
            return;
        try {
            self->m_target->append(text, static_cast<std::size_t>(length));
        } catch (...) {
            self->fail(std::current_exception());
        }
    }

    struct Card {
        std::string question, answer, comment;
        bool hasQuestion = false, hasAnswer = false, hasComment = false;
        // Empties the card, keeping the texts' room for the next.
        void clear() {
            question.clear();
            answer.clear();
            comment.clear();
            hasQuestion = hasAnswer = hasComment = false;
        }
    };

    CardSink& m_sink;
    XML_Parser m_parser;
    std::exception_ptr m_failure;
    std::vector<Element> m_stack;
    std::string* m_target = nullptr;
    Card m_card;
    int m_translation = 0;
    bool m_sawRoot = false;
};

} // namespace

std::unique_ptr<CardTextReader> makeKvtmlReader(CardSink& sink) {
    return std::make_unique<KvtmlReader>(sink);
}

} // namespace lexorin::core
