// KVTML read with expat: the reference the reader of kvtml_reader.cpp is checked against (by a
// differential fuzz target and on real files); not part of the program.
#include "reference/kvtml_expat_reader.h"

#include "core/formats/card_format_error.h"
#include "core/formats/kvtml_cards.h"

#include <expat.h>

#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace lexorin::core {

namespace {

// Maps expat's error codes to the reader's messages. Codes not listed get a prefix followed by
// expat's own description.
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

// Reads KVTML through expat: each piece from read() goes to XML_Parse, and end() finishes the
// parse. The callbacks pass element starts, ends and text on to KvtmlCards. Exceptions must not
// unwind through expat's C frames, so the callbacks catch them, keep the first one and stop the
// parser. parse() then rethrows it once XML_Parse returns.
class ExpatKvtmlReader final : public CardTextReader {
public:
    explicit ExpatKvtmlReader(CardSink& sink) : m_cards(sink), m_parser(XML_ParserCreate("UTF-8")) {
        if (m_parser == nullptr)
            throw std::bad_alloc();
        // The static callbacks get the reader back from this pointer. Copying is deleted because a
        // copy would share the parser and then free it twice.
        XML_SetUserData(m_parser, this);
        XML_SetElementHandler(m_parser, &ExpatKvtmlReader::onStart, &ExpatKvtmlReader::onEnd);
        XML_SetCharacterDataHandler(m_parser, &ExpatKvtmlReader::onText);
    }
    ~ExpatKvtmlReader() override { XML_ParserFree(m_parser); }
    ExpatKvtmlReader(const ExpatKvtmlReader&) = delete;
    ExpatKvtmlReader& operator=(const ExpatKvtmlReader&) = delete;

    void read(std::string_view text) override {
        // Pieces are at most a piece of a file, well within expat's int.
        parse(text, false);
    }
    void end() override { parse({}, true); }

private:
    void parse(std::string_view text, bool final) {
        const XML_Status status =
            XML_Parse(m_parser, text.data(), static_cast<int>(text.size()), final ? 1 : 0);
        // The stored failure is checked before the status: a stopped parser returns an error
        // status, and checking that first would replace the real exception with expat's own
        // message.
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
        // XML_FALSE makes the stop final, so this parser cannot resume.
        XML_StopParser(m_parser, XML_FALSE);
    }

    void start(const char* name, const XML_Char** attributes) {
        // Evaluated only if KvtmlCards asks for it. It returns the value of the first "id"
        // attribute, or nullopt when there is none.
        const auto idOf = [attributes]() -> std::optional<std::string_view> {
            for (const XML_Char** a = attributes; a[0] != nullptr; a += 2) {
                if (std::strcmp(a[0], "id") == 0)
                    return std::string_view(a[1]);
            }
            return std::nullopt;
        };
        // KvtmlCards returning false is reported as a document that is not KVTML, naming the
        // element.
        if (!m_cards.start(name, idOf))
            throw CardFormatError(XML_GetCurrentLineNumber(m_parser),
                                  "это не словарь KVTML: документ начинается с элемента «" +
                                      excerpt(name) + "»");
        // Counts only the starts that KvtmlCards accepted, so onEnd passes on only the ends that
        // match them.
        ++m_open;
    }

    static void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** attributes) {
        auto* self = static_cast<ExpatKvtmlReader*>(data);
        // Any exception is caught here, since it must not unwind through expat.
        try {
            self->start(name, attributes);
        } catch (...) {
            self->fail(std::current_exception());
        }
    }

    static void XMLCALL onEnd(void* data, const XML_Char*) {
        auto* self = static_cast<ExpatKvtmlReader*>(data);
        // The parser may still report the end of an element whose start failed (<a/>) before
        // it stops.
        if (self->m_failure || self->m_open == 0)
            return;
        // Decremented before end() is called, so the count stays matched even if end() throws.
        --self->m_open;
        try {
            self->m_cards.end();
        } catch (...) {
            self->fail(std::current_exception());
        }
    }

    static void XMLCALL onText(void* data, const XML_Char* text, int length) {
        auto* self = static_cast<ExpatKvtmlReader*>(data);
        // After a failure, expat may still deliver text before it stops, and that text is dropped.
        if (self->m_failure)
            return;
        try {
            self->m_cards.text(std::string_view(text, static_cast<std::size_t>(length)));
        } catch (...) {
            self->fail(std::current_exception());
        }
    }

    KvtmlCards m_cards;
    XML_Parser m_parser;
    std::exception_ptr m_failure;
    // Elements opened and not yet closed.
    std::size_t m_open = 0;
};

} // namespace

std::unique_ptr<CardTextReader> makeExpatKvtmlReader(CardSink& sink) {
    return std::make_unique<ExpatKvtmlReader>(sink);
}

} // namespace lexorin::core
