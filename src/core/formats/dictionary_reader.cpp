#include "core/formats/dictionary.h"

#include "core/files/file_descriptor.h"
#include "core/files/file_error.h"
#include "core/files/regular_file.h"
#include "core/text/byte_order_mark.h"
#include "core/text/cp1251.h"
#include "core/text/line_ends.h"
#include "core/text/utf16.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lexorin::core {

namespace {

constexpr char kCtrlZ = '\x1A';

bool onlyCarriageReturns(std::string_view bytes) {
    return bytes.find_first_not_of('\r') == std::string_view::npos;
}

// Takes the lines of one file's text as cards into a list, following the line rules of
// dictionary.h, while the file is being read: each piece is looked at right after it arrived,
// while it is still in the cache. The cards refer to their lines in the file's bytes; nothing
// is decoded or copied, except the texts of lines that hold a CR to be dropped.
class CardReader {
public:
    // The text starts at textStart in the file's bytes (past the byte-order mark); expected is
    // the size the file is thought to have, for sizing the list.
    CardReader(CardList& list, std::shared_ptr<FileText> file, std::size_t textStart,
               std::size_t expected)
        : m_list(list), m_file(std::move(file)), m_handle(list.adoptFile(m_file)),
          m_firstRow(list.rowCount()), m_textStart(textStart), m_at(textStart), m_looked(textStart),
          m_expected(expected) {}

    // Takes the cards whose lines are all in the file's bytes so far; atEnd tells that no more
    // bytes will come. Returns false once no more bytes are wanted.
    bool take(bool atEnd) {
        const std::string_view bytes = m_file->bytes();
        std::size_t end = bytes.size();
        // A Ctrl+Z as the very last byte is no text.
        if (atEnd && end > m_textStart && bytes[end - 1] == kCtrlZ)
            --end;
        // A card whose lines a piece leaves unfinished is looked for again from its start, so it
        // is looked for again only once the bytes after the last card taken have doubled: a line
        // longer than a piece is then searched a few times at most, not once for each piece.
        if (!m_stopped && (atEnd || end - m_at >= m_retryAt)) {
            reserveRows();
            const std::size_t from = m_at;
            takeCards(bytes.substr(0, end), atEnd);
            m_carriageReturns += simd::countByte(bytes.substr(from, m_at - from), '\r');
            m_looked = m_at;
            m_retryAt = 2 * (end - m_at);
        }
        if (m_stopped && !m_textFollows) {
            // After the line that ended the list, text follows unless every byte is a line
            // end. The last byte so far may yet turn out to be a final Ctrl+Z.
            const std::size_t upTo = atEnd ? end : std::max(m_looked, end - (end > 0 ? 1 : 0));
            const std::string_view rest = bytes.substr(m_looked, upTo - m_looked);
            m_textFollows = rest.find_first_not_of("\r\n") != std::string_view::npos;
            m_looked = upTo;
        }
        return !m_textFollows;
    }

    // The cards are all taken (or the reading failed): what they need done once.
    LoadReport finish() {
        dropLoneCarriageReturns();
        m_list.shrinkToFit();
        if (m_stopped) {
            // The bytes past the end of the list are no card's: let them go.
            const std::size_t size = m_file->bytes().size();
            if (size - m_at > m_at / 16 + 1024)
                m_file->truncate(m_at);
        }
        m_list.releaseFileIfUnused(m_handle);
        return {m_cards, !m_textFollows};
    }

    // The reading was stopped: the cards taken go, and the file's bytes with them.
    void drop() {
        m_list.setRowCount(m_firstRow);
        m_list.shrinkToFit();
        m_list.releaseFileIfUnused(m_handle);
    }

private:
    // The length of a line's text: without the CR before its LF.
    static std::size_t textLength(std::string_view text, std::size_t begin, std::size_t end) {
        return end != begin && text[end - 1] == '\r' ? end - begin - 1 : end - begin;
    }

    void takeCards(std::string_view text, bool atEnd) {
        const std::size_t end = text.size();
        // A line ends at its LF, or at the end of the text.
        LineEnds lineEnds(text);
        while (m_at != end) {
            const std::size_t questionEnd = lineEnds.next(m_at);
            if (!atEnd && questionEnd == end)
                return;
            const std::size_t question = textLength(text, m_at, questionEnd);
            // An empty question line ends the list; CRs that are dropped leave a line empty.
            if (question == 0 ||
                (text[m_at] == '\r' && onlyCarriageReturns(text.substr(m_at, question)))) {
                m_stopped = true;
                return;
            }
            // Past the end of the text every line reads as empty.
            const std::size_t answerBegin = questionEnd == end ? end : questionEnd + 1;
            const std::size_t answerEnd = lineEnds.next(answerBegin);
            if (!atEnd && answerEnd == end)
                return;
            const std::size_t answer = textLength(text, answerBegin, answerEnd);
            // A CR that ends the last line of the text goes like one before an LF, but no LF
            // follows it: the answer (empty) does not start two bytes after the question.
            const bool droppedCr = question != questionEnd - m_at;
            const bool crlf = droppedCr && questionEnd != end;
            m_strippedCarriageReturns += (droppedCr ? 1 : 0) + (answer != answerEnd - answerBegin);
            m_list.appendFileCard(m_handle, m_at, question, crlf, answer);
            ++m_cards;
            m_at = answerEnd == end ? end : answerEnd + 1;
        }
    }

    // Room for as many cards as the rest of the file could hold at the most (a card takes at
    // least three bytes: a question of one and two line ends), taken once, so that the rows are
    // not copied as they come (a big file's first chunk of rows is taken whole, row_table.h, and
    // rows are never copied as a list grows past it). A big room is mapped memory, which costs
    // only the pages the rows fill: the list gives the rest back when the reading ends.
    // (A file that grows while it is read may still need more, and gets it as any list does.)
    void reserveRows() {
        constexpr std::size_t kLeastCardBytes = 3;
        if (m_reserved)
            return;
        m_reserved = true;
        const std::size_t rest = m_expected > m_at ? m_expected - m_at : 0;
        const std::size_t wanted = rest / kLeastCardBytes + 2;
        if (m_list.spareRows() >= wanted)
            return;
        try {
            m_list.reserve(wanted, 0);
        } catch (const std::bad_alloc&) {
            // A system that will not lend that much address space: the rows grow as they come.
        }
    }

    // A CR that does not end a line is dropped. Such CRs are rare: they are looked for only when
    // the text read holds more CRs than the line ends took, and only the texts that hold one are
    // changed (into texts of the list's own).
    void dropLoneCarriageReturns() {
        if (m_carriageReturns == m_strippedCarriageReturns)
            return;
        for (int row = m_firstRow; row < m_list.rowCount(); ++row) {
            for (const Column column : {Column::Question, Column::Answer}) {
                const CardList::StoredText text = m_list.storedText(column, row);
                if (text.bytes.find('\r') == std::string_view::npos)
                    continue;
                std::string kept;
                kept.reserve(text.bytes.size());
                for (const char c : text.bytes) {
                    if (c != '\r')
                        kept += c;
                }
                m_list.setCell(column, row,
                               text.encoding == TextEncoding::Cp1251 ? cp1251ToUtf8(kept) : kept);
            }
        }
    }

    CardList& m_list;
    std::shared_ptr<FileText> m_file;
    const CardList::FileHandle m_handle;
    const int m_firstRow;
    const std::size_t m_textStart;
    // Where the next card's question line starts.
    std::size_t m_at;
    // How far the bytes after the end of the list have been looked at.
    std::size_t m_looked;
    const std::size_t m_expected;
    std::size_t m_cards = 0;
    // How many bytes after the last card taken the next look needs.
    std::size_t m_retryAt = 0;
    bool m_reserved = false;
    bool m_stopped = false;
    bool m_textFollows = false;
    std::size_t m_carriageReturns = 0;
    std::size_t m_strippedCarriageReturns = 0;
};

ByteOrder byteOrderOf(TextEncoding encoding) {
    return encoding == TextEncoding::Utf16Le ? ByteOrder::LittleEndian : ByteOrder::BigEndian;
}

bool isUtf16(TextEncoding encoding) {
    return encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be;
}

// Tells UTF-8 text from Windows-1251 as the bytes of a file without a byte-order mark come in.
class EncodingWatch {
public:
    void look(std::string_view bytes) {
        if (!m_mayBeUtf8)
            return;
        const Utf8Scan scan = scanUtf8(bytes.substr(m_valid));
        m_valid += scan.validLength;
        m_anyMultiByte = m_anyMultiByte || scan.hasMultiByte;
        // A scan that stops this close to the end may have met a sequence cut by the read.
        if (bytes.size() - m_valid > kUtf8Carry)
            m_mayBeUtf8 = false;
    }
    // False once the bytes seen cannot be UTF-8, whatever follows.
    bool mayBeUtf8() const noexcept { return m_mayBeUtf8; }
    TextEncoding encoding(std::string_view bytes) const {
        return m_mayBeUtf8 && m_valid == bytes.size() && m_anyMultiByte ? TextEncoding::Utf8
                                                                        : TextEncoding::Cp1251;
    }

private:
    // The longest incomplete UTF-8 sequence that a piece can end with.
    static constexpr std::size_t kUtf8Carry = 3;
    std::size_t m_valid = 0;
    bool m_mayBeUtf8 = true;
    bool m_anyMultiByte = false;
};

// The cards of a UTF-16 text are kept in UTF-8, decoded once.
LoadReport readUtf16(std::string_view text, TextEncoding encoding, bool complete, CardList& list) {
    Utf16Decoder decoder(byteOrderOf(encoding));
    std::string decoded;
    decoder.decode(text, decoded);
    if (complete)
        decoder.finish(decoded);
    auto file = std::make_shared<FileText>(decoded.size());
    std::memcpy(file->data(), decoded.data(), decoded.size());
    file->setSize(decoded.size());
    file->setEncoding(TextEncoding::Utf8);
    CardReader reader(list, file, 0, decoded.size());
    reader.take(complete);
    return reader.finish();
}

// Reads a whole file into one buffer in pieces, taking the cards of each piece while it is still
// in the cache. The size the file had when opened is a hint: it may change while it is read. A
// read failure throws after the cards of the bytes read before it have gone into list; a read
// that its watch stops takes them out again.
LoadReport readFile(int fd, const struct stat& opened, CardList& list, ReadWatch* progress) {
    const auto sizeHint = static_cast<std::size_t>(opened.st_size);
    auto file = std::make_shared<FileText>(sizeHint + 1);
    file->setSource(identityOf(opened));
    std::size_t size = 0;
    const auto readPiece = [&] {
        if (size == file->capacity())
            file->reserve(file->capacity() * 2);
        const std::size_t got = readAt(fd, file->data() + size,
                                       std::min(kDictionaryPiece, file->capacity() - size), size);
        size += got;
        file->setSize(size);
        if (progress)
            progress->read(size, sizeHint);
        return got;
    };
    // The first piece tells the byte-order mark.
    std::size_t got = readPiece();
    while (got != 0 && size < kUtf8Mark.size())
        got = readPiece();
    const std::optional<ByteOrderMark> mark = markAt(file->bytes());
    if (mark && isUtf16(mark->encoding)) {
        bool complete = false;
        try {
            while (readPiece() != 0) {
            }
            complete = true;
        } catch (const FileError&) {
            readUtf16(file->bytes().substr(mark->length), mark->encoding, false, list);
            throw;
        }
        const std::string_view text = file->bytes().substr(mark->length);
        return readUtf16(text, mark->encoding, complete, list);
    }

    EncodingWatch watch;
    CardReader reader(list, file, mark ? mark->length : 0, sizeHint);
    const auto settleEncoding = [&] {
        file->setEncoding(mark ? mark->encoding : watch.encoding(file->bytes()));
    };
    try {
        while (got != 0) {
            if (!mark)
                watch.look(file->bytes());
            if (!reader.take(false))
                break;
            got = readPiece();
        }
        // The list ended before the file did: the rest of the file still decides the encoding,
        // as it does for a file read whole. The bytes past the list are let go by finish().
        while (got != 0 && !mark && watch.mayBeUtf8()) {
            got = readPiece();
            watch.look(file->bytes());
        }
    } catch (const FileError&) {
        settleEncoding();
        reader.finish();
        throw;
    } catch (const ReadCancelled&) {
        reader.drop();
        throw;
    }
    if (got == 0) {
        if (!mark)
            watch.look(file->bytes());
        reader.take(true);
    }
    settleEncoding();
    return reader.finish();
}

} // namespace

TextEncoding detectEncoding(std::string_view fileBytes) {
    if (const auto mark = markAt(fileBytes))
        return mark->encoding;
    const Utf8Scan scan = scanUtf8(fileBytes);
    return scan.validLength == fileBytes.size() && scan.hasMultiByte ? TextEncoding::Utf8
                                                                     : TextEncoding::Cp1251;
}

LoadReport appendDictionary(std::string_view fileBytes, CardList& list) {
    const std::optional<ByteOrderMark> mark = markAt(fileBytes);
    if (mark && isUtf16(mark->encoding))
        return readUtf16(fileBytes.substr(mark->length), mark->encoding, true, list);
    auto file = std::make_shared<FileText>(fileBytes.size());
    std::memcpy(file->data(), fileBytes.data(), fileBytes.size());
    file->setSize(fileBytes.size());
    file->setEncoding(detectEncoding(fileBytes));
    CardReader reader(list, file, mark ? mark->length : 0, fileBytes.size());
    reader.take(true);
    return reader.finish();
}

LoadReport loadDictionary(const std::filesystem::path& file, CardList& list, ReadWatch* watch) {
    return withFileContext(FileOperation::Read, file, [&]() -> LoadReport {
        return loadDictionary(openRegularFile(file), list, watch);
    });
}

LoadReport loadDictionary(const RegularFile& opened, CardList& list, ReadWatch* watch) {
    return readFile(opened.fd.get(), opened.info, list, watch);
}

} // namespace lexorin::core
