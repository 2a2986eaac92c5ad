#include "dictionary.h"

#include "byte_order_mark.h"
#include "cp1251.h"
#include "file_error.h"
#include "utf16.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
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

std::size_t countByte(std::string_view bytes, char byte) {
    return static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), byte));
}

// Takes the lines of one file's text as cards into a list, following the line rules of
// dictionary.h. The cards refer to their lines in the file's bytes; nothing is decoded or
// copied, except the texts of lines that hold a CR to be dropped.
class CardReader {
public:
    // text: the part of file's bytes that holds the cards (past the byte-order mark). complete:
    // whether text runs to the end of the file; when it does not (a read failed), the card that
    // is cut off is left out.
    CardReader(std::shared_ptr<FileText> file, std::string_view text, bool complete)
        : m_file(std::move(file)), m_text(text), m_complete(complete) {
        // A Ctrl+Z as the very last byte is no text.
        if (m_complete && !m_text.empty() && m_text.back() == kCtrlZ)
            m_text.remove_suffix(1);
    }

    LoadReport read(CardList& list) {
        // Room for every card the lines could make; given back below if the list stops early.
        list.reserve(countByte(m_text, '\n') / 2 + 1, 0);
        const int firstRow = list.rowCount();
        const CardList::FileHandle handle = list.adoptFile(m_file);
        const std::size_t cards = takeCards(list, handle);
        dropLoneCarriageReturns(list, firstRow);
        if (m_stopped) {
            list.shrinkToFit();
            // The bytes past the end of the list are no card's: let them go.
            const std::size_t used = static_cast<std::size_t>(m_end - m_file->bytes().data());
            if (m_file->bytes().size() - used > used / 16 + 1024)
                m_file->truncate(used);
        }
        list.releaseFileIfUnused(handle);
        // Text after the line that ended the list: only line ends may follow.
        const std::string_view rest(m_end, static_cast<std::size_t>(m_text.end() - m_end));
        const bool textFollows = m_stopped && rest.find_first_not_of("\r\n") != rest.npos;
        return {cards, !textFollows};
    }

private:
    // The end of the line that starts at `from`: its LF, or the end of the text.
    const char* lineEnd(const char* from) const {
        const auto left = static_cast<std::size_t>(m_text.end() - from);
        const void* found = std::memchr(from, '\n', left);
        return found != nullptr ? static_cast<const char*>(found) : m_text.end();
    }

    // The length of a line's text without its CR before the LF (which is counted).
    std::size_t textLength(const char* begin, const char* end) {
        if (end != begin && end[-1] == '\r') {
            ++m_strippedCarriageReturns;
            return static_cast<std::size_t>(end - begin - 1);
        }
        return static_cast<std::size_t>(end - begin);
    }

    std::size_t takeCards(CardList& list, CardList::FileHandle handle) {
        const char* const base = m_file->bytes().data();
        const char* const end = m_text.end();
        const char* at = m_text.begin();
        std::size_t cards = 0;
        while (at != end) {
            const std::size_t strippedBefore = m_strippedCarriageReturns;
            const char* const questionEnd = lineEnd(at);
            if (!m_complete && questionEnd == end)
                break;
            const std::size_t question = textLength(at, questionEnd);
            // An empty question line ends the list; CRs that are dropped leave a line empty.
            if (question == 0 || (*at == '\r' && onlyCarriageReturns({at, question}))) {
                m_stopped = true;
                break;
            }
            const bool crlf = question != static_cast<std::size_t>(questionEnd - at);
            // Past the end of the text every line reads as empty.
            const char* const answerBegin = questionEnd == end ? end : questionEnd + 1;
            const char* const answerEnd = lineEnd(answerBegin);
            if (!m_complete && answerEnd == end) {
                m_strippedCarriageReturns = strippedBefore;
                break;
            }
            const std::size_t answer = textLength(answerBegin, answerEnd);
            list.appendFileCard(handle, static_cast<std::size_t>(at - base), question, crlf,
                                answer);
            ++cards;
            at = answerEnd == end ? end : answerEnd + 1;
        }
        m_end = at;
        return cards;
    }

    // A CR that does not end a line is dropped. Such CRs are rare: they are looked for only when
    // the text read holds more CRs than the line ends took, and only the texts that hold one are
    // changed (into texts of the list's own).
    void dropLoneCarriageReturns(CardList& list, int firstRow) const {
        const std::string_view read(m_text.data(), static_cast<std::size_t>(m_end - m_text.data()));
        if (countByte(read, '\r') == m_strippedCarriageReturns)
            return;
        for (int row = firstRow; row < list.rowCount(); ++row) {
            for (const Column column : {Column::Question, Column::Answer}) {
                const CardList::StoredText text = list.storedText(column, row);
                if (text.bytes.find('\r') == std::string_view::npos)
                    continue;
                std::string kept;
                kept.reserve(text.bytes.size());
                for (const char c : text.bytes) {
                    if (c != '\r')
                        kept += c;
                }
                list.setCell(column, row,
                             text.encoding == TextEncoding::Cp1251 ? cp1251ToUtf8(kept) : kept);
            }
        }
    }

    std::shared_ptr<FileText> m_file;
    std::string_view m_text;
    const bool m_complete;
    const char* m_end = nullptr;
    bool m_stopped = false;
    std::size_t m_strippedCarriageReturns = 0;
};

ByteOrder byteOrderOf(TextEncoding encoding) {
    return encoding == TextEncoding::Utf16Le ? ByteOrder::LittleEndian : ByteOrder::BigEndian;
}

bool isUtf16(TextEncoding encoding) {
    return encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be;
}

std::unique_ptr<char[]> copyOf(std::string_view bytes) {
    auto copy = std::make_unique_for_overwrite<char[]>(bytes.size());
    std::memcpy(copy.get(), bytes.data(), bytes.size());
    return copy;
}

// Reads the cards of a whole file's bytes (or, when !complete, of the bytes read before a read
// failed) into list.
LoadReport readCards(std::unique_ptr<char[]> bytes, std::size_t size, bool complete,
                     CardList& list) {
    const std::string_view all(bytes.get(), size);
    const std::optional<ByteOrderMark> mark = markAt(all);
    if (mark && isUtf16(mark->encoding)) {
        // The cards of a UTF-16 file are kept in UTF-8, decoded once.
        Utf16Decoder decoder(byteOrderOf(mark->encoding));
        std::string decoded;
        decoder.decode(all.substr(mark->length), decoded);
        if (complete)
            decoder.finish(decoded);
        bytes.reset();
        auto file = std::make_shared<FileText>(copyOf(decoded), decoded.size(), TextEncoding::Utf8);
        const std::string_view text = file->bytes();
        return CardReader(file, text, complete).read(list);
    }
    const TextEncoding encoding = detectEncoding(all);
    auto file = std::make_shared<FileText>(std::move(bytes), size, encoding);
    const std::string_view text = file->bytes().substr(mark ? mark->length : 0);
    return CardReader(file, text, complete).read(list);
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { ::close(m_fd); }
    int get() const noexcept { return m_fd; }

private:
    int m_fd;
};

// Only a regular file holds a list. Anything else is refused before a byte is read: a FIFO
// would block the reader until some writer came, a device could have effects of its own.
void refuseIfNotRegular(const struct stat& info) {
    if (S_ISDIR(info.st_mode))
        throwFileError(EISDIR);
    if (!S_ISREG(info.st_mode))
        throwFileError(EACCES);
}

// Opens a regular file for reading; the type is checked before the file is opened. Opening
// without blocking keeps a FIFO put in the file's place after the check from stopping the
// program; the caller checks the type of what was opened again.
int openRegularFile(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0)
        throwFileError(errno);
    refuseIfNotRegular(info);
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        throwFileError(errno);
    return fd;
}

// Reads up to size bytes at offset; 0 only at the end of the file.
std::size_t readAt(int fd, char* buffer, std::size_t size, std::uint64_t offset) {
    for (;;) {
        const ssize_t got = ::pread(fd, buffer, size, static_cast<off_t>(offset));
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR)
            throwFileError(errno);
    }
}

// Reads the whole file into one buffer: the size it had when opened is a hint, as the file may
// change while it is read. A read failure throws after the cards of the bytes read before it
// have gone into list.
LoadReport readFile(int fd, std::uint64_t sizeHint, CardList& list) {
    std::size_t capacity = static_cast<std::size_t>(sizeHint) + 1;
    auto bytes = std::make_unique_for_overwrite<char[]>(capacity);
    std::size_t size = 0;
    for (;;) {
        if (size == capacity) {
            const std::size_t larger = capacity * 2;
            auto grown = std::make_unique_for_overwrite<char[]>(larger);
            std::memcpy(grown.get(), bytes.get(), size);
            bytes = std::move(grown);
            capacity = larger;
        }
        std::size_t got = 0;
        try {
            got = readAt(fd, bytes.get() + size, capacity - size, size);
        } catch (const FileError&) {
            readCards(std::move(bytes), size, false, list);
            throw;
        }
        if (got == 0)
            break;
        size += got;
    }
    return readCards(std::move(bytes), size, true, list);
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
    return readCards(copyOf(fileBytes), fileBytes.size(), true, list);
}

LoadReport loadDictionary(const std::filesystem::path& file, CardList& list) {
    const FileDescriptor guard(openRegularFile(file));
    const int fd = guard.get();
    struct stat opened {};
    if (::fstat(fd, &opened) != 0)
        throwFileError(errno);
    refuseIfNotRegular(opened);
    return readFile(fd, static_cast<std::uint64_t>(opened.st_size), list);
}

} // namespace lexorin::core
