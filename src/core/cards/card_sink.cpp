#include "core/cards/card_sink.h"
#include "core/text/cp1251.h"
#include "core/text/simd.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace lexorin::core {

namespace {

// Blocks grow from 64 KiB to this size, so that a small file takes little room and a large one
// few blocks; not larger, so that what a block holds back while it fills (its cards waiting
// for their rows, a last block copied to its size) stays small beside the list.
constexpr std::size_t kLargestBlock = std::size_t{2} << 20;
constexpr std::string_view kLineEnd = "\r\n";

// The texts are mostly short, and nearly all need nothing.
bool needsCleaning(std::string_view text) {
    constexpr std::array<char, 3> kBreaks = {'\t', '\n', '\r'};
    const char* const end = text.data() + text.size();
    return simd::findFirstOf(text.data(), end, kBreaks) != end;
}

void appendCleaned(std::string_view text, std::string& out) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out += c == '\t' || c == '\n' || c == '\r' ? ' ' : c;
    }
}

std::string_view cleaned(std::string_view text, std::string& buffer) {
    if (!needsCleaning(text))
        return text;
    buffer.clear();
    appendCleaned(text, buffer);
    return buffer;
}

// Copies bytes to at; the short texts most cards have without a call.
inline void copyShort(char* at, std::string_view bytes) {
    const char* from = bytes.data();
    const std::size_t n = bytes.size();
    if (n > 16) {
        std::memcpy(at, from, n);
    } else if (n >= 8) {
        std::memcpy(at, from, 8);
        std::memcpy(at + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(at, from, 4);
        std::memcpy(at + n - 4, from + n - 4, 4);
    } else {
        for (std::size_t i = 0; i < n; ++i)
            at[i] = from[i];
    }
}

} // namespace

void CardSink::add(std::string_view question, std::string_view answer) {
    question = cleaned(question, m_question);
    answer = cleaned(answer, m_answer);
    // Windows-1251 where the card fits it and the block is of that code page (or a new one is
    // started); a card that does not fit ends a Windows-1251 block. The Windows-1251 form is
    // never longer than the UTF-8 one, so room for the UTF-8 form does for either.
    const std::size_t needed = question.size() + answer.size() + 2 * kLineEnd.size();
    if (!m_block || m_block->capacity() - m_used < needed) {
        flushBlock();
        startBlock(needed, TextEncoding::Cp1251);
    }
    char* const begin = m_block->data() + m_used;
    const auto put = [](char* at, std::string_view bytes) {
        if (!bytes.empty())
            std::memcpy(at, bytes.data(), bytes.size());
        return at + bytes.size();
    };
    char* questionEnd = nullptr;
    char* answerEnd = nullptr;
    if (m_block->encoding() == TextEncoding::Cp1251) {
        questionEnd = writeUtf8AsCp1251(question, begin);
        if (questionEnd != nullptr)
            answerEnd = writeUtf8AsCp1251(answer, put(questionEnd, kLineEnd));
        if (answerEnd == nullptr && m_used != 0) {
            // The block so far stays Windows-1251; this card starts a UTF-8 one.
            flushBlock();
            startBlock(needed, TextEncoding::Utf8);
            add(question, answer);
            return;
        }
        if (answerEnd == nullptr)
            m_block->setEncoding(TextEncoding::Utf8);
    }
    if (answerEnd == nullptr) {
        questionEnd = put(begin, question);
        answerEnd = put(put(questionEnd, kLineEnd), answer);
    }
    put(answerEnd, kLineEnd);
    const auto questionLength = static_cast<std::size_t>(questionEnd - begin);
    const auto answerLength = static_cast<std::size_t>(answerEnd - questionEnd) - kLineEnd.size();
    commitCp1251(questionLength, answerLength);
}

void CardSink::addCp1251(std::string_view question, std::string_view answer, bool mayNeedCleaning) {
    if (m_block && m_block->encoding() != TextEncoding::Cp1251) {
        // A UTF-8 block takes the UTF-8 form, as add() would give it.
        add(cp1251ToUtf8(question), cp1251ToUtf8(answer));
        return;
    }
    if (mayNeedCleaning) {
        question = cleaned(question, m_question);
        answer = cleaned(answer, m_answer);
    }
    const std::size_t needed = question.size() + answer.size() + 2 * kLineEnd.size();
    if (!m_block || m_block->capacity() - m_used < needed) {
        flushBlock();
        startBlock(needed, TextEncoding::Cp1251);
    }
    char* at = m_block->data() + m_used;
    copyShort(at, question);
    at += question.size();
    std::memcpy(at, kLineEnd.data(), kLineEnd.size());
    at += kLineEnd.size();
    copyShort(at, answer);
    at += answer.size();
    std::memcpy(at, kLineEnd.data(), kLineEnd.size());
    commitCp1251(question.size(), answer.size());
}

char* CardSink::cp1251Room(std::size_t atLeast, std::size_t& room) {
    if (m_block && m_block->encoding() != TextEncoding::Cp1251)
        return nullptr;
    if (!m_block || m_block->capacity() - m_used < atLeast) {
        flushBlock();
        startBlock(atLeast, TextEncoding::Cp1251);
    }
    room = m_block->capacity() - m_used;
    return m_block->data() + m_used;
}

CardSink::~CardSink() {
    if (m_block)
        m_list.releaseFileIfUnused(m_handle);
}

void CardSink::startBlock(std::size_t atLeast, TextEncoding encoding) {
    m_block = std::make_shared<FileText>(std::max(atLeast, m_nextCapacity));
    m_block->setEncoding(encoding);
    m_used = 0;
    m_nextCapacity = std::min(m_nextCapacity * 2, kLargestBlock);
    // The list takes the block's cards as they come: the last file it adopted grows with them.
    m_handle = m_list.adoptFile(m_block);
}

void CardSink::flushBlock() {
    if (!m_block)
        return;
    m_block->setSize(m_used);
    // A block left half empty gives the rest back.
    if (m_used < m_block->capacity() / 2)
        m_block->shrinkToSize();
    m_list.releaseFileIfUnused(m_handle);
    m_block.reset();
}

void CardSink::finish() {
    flushBlock();
}

} // namespace lexorin::core
