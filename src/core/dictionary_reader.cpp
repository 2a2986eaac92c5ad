#include "dictionary.h"

#include "byte_order_mark.h"
#include "cp1251.h"
#include "file_error.h"
#include "utf16.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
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
// Reading in blocks keeps a whole file out of memory; at this size the system calls cost
// nothing measurable.
constexpr std::size_t kReadBlock = std::size_t{1} << 20;
// The longest incomplete UTF-8 sequence that a block can end with.
constexpr std::size_t kUtf8Carry = 3;

bool onlyCarriageReturns(std::string_view bytes) {
    return bytes.find_first_not_of('\r') == std::string_view::npos;
}

// Counts over bytes of a file, gathered before its cards are read so that the list is sized
// once.
struct ByteCounts {
    std::uint64_t bytes = 0;
    std::uint64_t lineFeeds = 0;
    std::uint64_t carriageReturns = 0;
    // Bytes from 0x80 up take two bytes in UTF-8 when decoded as Windows-1251, some of those
    // below 0xC0 three. Counting every byte of 0x80..0xBF as three bytes gives a bound that is
    // nearly exact for real text and keeps this loop free of table lookups, so it vectorizes.
    std::uint64_t highBytes = 0;
    std::uint64_t lowHighBytes = 0;
    // Lines that start with a CR or LF: only such a line can be empty, and so end the reading.
    std::uint64_t lineBreakStarts = 0;

    // Counts block; lineBlankSoFar tells whether the line that block continues holds nothing
    // but CRs so far (true at the start of a file).
    void add(std::string_view block, bool lineBlankSoFar) {
        if (block.empty())
            return;
        const auto* data = reinterpret_cast<const unsigned char*>(block.data());
        bytes += block.size();
        const unsigned char first = data[0];
        lineFeeds += first == '\n';
        carriageReturns += first == '\r';
        highBytes += first >= 0x80;
        lowHighBytes += (first & 0xC0) == 0x80;
        lineBreakStarts += lineBlankSoFar && (first == '\n' || first == '\r');
        // From the second byte on, each byte is looked at together with the one before it.
        // Narrow counters over slices short enough that they cannot overflow.
        constexpr std::size_t kSlice = 255;
        const unsigned char* at = data + 1;
        std::size_t left = block.size() - 1;
        while (left > 0) {
            const std::size_t n = std::min(left, kSlice);
            unsigned char lf = 0;
            unsigned char cr = 0;
            unsigned char high = 0;
            unsigned char lowHigh = 0;
            unsigned char breakStarts = 0;
            for (std::size_t i = 0; i < n; ++i) {
                const unsigned char byte = at[i];
                const unsigned char before = at[i - 1];
                lf += byte == '\n';
                cr += byte == '\r';
                high += byte >= 0x80;
                lowHigh += (byte & 0xC0) == 0x80;
                breakStarts += (before == '\n') & ((byte == '\n') | (byte == '\r'));
            }
            lineFeeds += lf;
            carriageReturns += cr;
            highBytes += high;
            lowHighBytes += lowHigh;
            lineBreakStarts += breakStarts;
            at += n;
            left -= n;
        }
    }

    void add(const ByteCounts& other) {
        bytes += other.bytes;
        lineFeeds += other.lineFeeds;
        carriageReturns += other.carriageReturns;
        highBytes += other.highBytes;
        lowHighBytes += other.lowHighBytes;
        lineBreakStarts += other.lineBreakStarts;
    }

    std::uint64_t cp1251Growth() const { return highBytes + lowHighBytes; }
};

// Counts the bytes that reading will take from a text: those before the empty question line at
// which reading will stop. Sizing the list from them reserves room for the cards that will be
// read, not for every line the rest of the file could hold. The text comes in blocks of any
// size, without its byte-order mark.
class Survey {
public:
    void add(std::string_view bytes) {
        if (m_stopFound || bytes.empty())
            return;
        ByteCounts counts;
        counts.add(bytes, m_lineBlank);
        if (counts.lineBreakStarts == 0) {
            // No line in these bytes can be empty: the common case, counted in one sweep.
            m_counts.add(counts);
            m_lineBlank = blankAfter(bytes);
            return;
        }
        walkLines(bytes);
    }

    const ByteCounts& counts() const noexcept { return m_counts; }

private:
    // Whether the line still open after bytes holds nothing but CRs.
    bool blankAfter(std::string_view bytes) const {
        const std::size_t last = bytes.find_last_not_of('\r');
        if (last == std::string_view::npos)
            return m_lineBlank;
        return bytes[last] == '\n';
    }

    void walkLines(std::string_view bytes) {
        while (!bytes.empty()) {
            const std::size_t lineFeed = bytes.find('\n');
            if (lineFeed == std::string_view::npos) {
                m_lineBlank = m_lineBlank && onlyCarriageReturns(bytes);
                m_counts.add(bytes, false);
                return;
            }
            // Lines alternate question, answer up to the stop, so a line is a question when an
            // even number of line feeds comes before it.
            const bool question = m_counts.lineFeeds % 2 == 0;
            if (question && m_lineBlank && onlyCarriageReturns(bytes.substr(0, lineFeed))) {
                m_stopFound = true;
                return;
            }
            m_counts.add(bytes.substr(0, lineFeed + 1), false);
            m_lineBlank = true;
            bytes.remove_prefix(lineFeed + 1);
        }
    }

    ByteCounts m_counts;
    bool m_stopFound = false;
    // The line being read holds nothing but CRs so far.
    bool m_lineBlank = true;
};

std::size_t decimalDigits(std::uint64_t value) {
    std::size_t digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

// Total length of the decimal numbers first..first+count-1.
std::uint64_t numberTextBytes(std::uint64_t first, std::uint64_t count) {
    std::uint64_t total = 0;
    std::uint64_t value = first;
    const std::uint64_t end = first + count;
    while (value < end) {
        const std::size_t digits = decimalDigits(value);
        std::uint64_t nextPower = 1;
        for (std::size_t i = 0; i < digits; ++i)
            nextPower *= 10;
        const std::uint64_t upTo = std::min(end, nextPower);
        total += (upTo - value) * digits;
        value = upTo;
    }
    return total;
}

// Sizes the list for the cards the counted bytes hold, so that loading a big file neither
// copies the arena while growing nor leaves it up to twice the size it needs.
void reserveFor(const ByteCounts& counts, TextEncoding encoding, CardList& list) {
    // Every card takes two lines; the last line needs no line end.
    const std::uint64_t rows = counts.lineFeeds / 2 + 1;
    std::uint64_t textBytes = counts.bytes - counts.lineFeeds - counts.carriageReturns;
    if (encoding == TextEncoding::Cp1251)
        textBytes += counts.cp1251Growth();
    textBytes += numberTextBytes(static_cast<std::uint64_t>(list.rowCount()), rows);
    list.reserve(static_cast<std::size_t>(rows), static_cast<std::size_t>(textBytes));
}

// Turns a stream of text bytes (Windows-1251 or UTF-8, without a byte-order mark) into cards,
// following the line rules of dictionary.h. The bytes may come in blocks of any size; a line
// may span blocks. Once the list has ended, the bytes after it are only looked at for text.
class CardReader {
public:
    CardReader(CardList& list, TextEncoding encoding) : m_list(list), m_encoding(encoding) {}

    // Takes the next bytes; false once no more bytes are wanted.
    bool feed(std::string_view bytes) {
        while (!m_ended && !bytes.empty()) {
            const void* lineFeed = std::memchr(bytes.data(), '\n', bytes.size());
            if (lineFeed == nullptr) {
                m_unfinished.append(bytes);
                return true;
            }
            const auto length =
                static_cast<std::size_t>(static_cast<const char*>(lineFeed) - bytes.data());
            if (m_unfinished.empty()) {
                line(bytes.substr(0, length));
            } else {
                m_unfinished.append(bytes.substr(0, length));
                line(m_unfinished);
                m_unfinished.clear();
            }
            bytes.remove_prefix(length + 1);
        }
        if (m_ended)
            lookForText(bytes);
        return !m_textFollows;
    }

    // The end of the text: what follows the last line end is the last line.
    void finish() {
        if (!m_unfinished.empty() && m_unfinished.back() == kCtrlZ)
            m_unfinished.pop_back();
        if (!m_ended && !m_unfinished.empty())
            line(m_unfinished);
        m_unfinished.clear();
        // Past the end every line reads as empty: a question waiting there gets an empty answer.
        if (!m_ended && m_haveQuestion)
            appendCard({});
        m_ended = true;
    }

    LoadReport report() const noexcept { return {m_appended, !m_textFollows}; }

private:
    void line(std::string_view raw) {
        // A CR before the LF is part of the line end, any other CR is dropped.
        std::string_view text = raw;
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        if (!text.empty() && std::memchr(text.data(), '\r', text.size()) != nullptr) {
            m_withoutCr.clear();
            for (const char c : text) {
                if (c != '\r')
                    m_withoutCr += c;
            }
            text = m_withoutCr;
        }
        if (!m_haveQuestion) {
            if (text.empty()) {
                m_ended = true;
                return;
            }
            m_question.clear();
            decodeInto(text, m_question);
            m_haveQuestion = true;
        } else if (m_encoding == TextEncoding::Cp1251) {
            m_decoded.clear();
            decodeInto(text, m_decoded);
            appendCard(m_decoded);
        } else {
            appendCard(text);
        }
    }

    // After the list has ended: text follows unless every byte is a line end, or a Ctrl+Z
    // that turns out to be the very last byte.
    void lookForText(std::string_view bytes) {
        for (const char c : bytes) {
            if (m_ctrlZPending || (c != '\r' && c != '\n' && c != kCtrlZ)) {
                m_textFollows = true;
                return;
            }
            m_ctrlZPending = c == kCtrlZ;
        }
    }

    void decodeInto(std::string_view text, std::string& out) const {
        if (m_encoding == TextEncoding::Cp1251)
            appendCp1251AsUtf8(text, out);
        else
            out.append(text);
    }

    void appendCard(std::string_view answer) {
        char number[24];
        const auto result = std::to_chars(std::begin(number), std::end(number), m_list.rowCount());
        m_list.appendRow({number, static_cast<std::size_t>(result.ptr - number)}, m_question,
                         answer);
        m_haveQuestion = false;
        ++m_appended;
    }

    CardList& m_list;
    const TextEncoding m_encoding;
    std::string m_unfinished;
    std::string m_question;
    std::string m_withoutCr;
    std::string m_decoded;
    bool m_haveQuestion = false;
    bool m_ended = false;
    bool m_ctrlZPending = false;
    bool m_textFollows = false;
    std::size_t m_appended = 0;
};

ByteOrder byteOrderOf(TextEncoding encoding) {
    return encoding == TextEncoding::Utf16Le ? ByteOrder::LittleEndian : ByteOrder::BigEndian;
}

bool isUtf16(TextEncoding encoding) {
    return encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be;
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

// The text in a block read at offset: its bytes without the byte-order mark of the file.
std::string_view textOf(const char* block, std::size_t got, std::uint64_t offset,
                        std::size_t markLength) {
    std::string_view bytes(block, got);
    if (offset == 0)
        bytes.remove_prefix(std::min(markLength, bytes.size()));
    return bytes;
}

// Reads a UTF-16 file in one pass: its cards go into the list as they are decoded, which grows
// with them.
LoadReport readUtf16File(int fd, char* block, const ByteOrderMark& mark, CardList& list) {
    Utf16Decoder decoder(byteOrderOf(mark.encoding));
    CardReader reader(list, TextEncoding::Utf8);
    std::string decoded;
    for (std::uint64_t offset = 0;;) {
        const std::size_t got = readAt(fd, block, kReadBlock, offset);
        decoded.clear();
        if (got == 0)
            decoder.finish(decoded);
        else
            decoder.decode(textOf(block, got, offset, mark.length), decoded);
        if (!reader.feed(decoded) || got == 0)
            break;
        offset += got;
    }
    reader.finish();
    return reader.report();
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
    const TextEncoding encoding = detectEncoding(fileBytes);
    const std::optional<ByteOrderMark> mark = markAt(fileBytes);
    const std::string_view text = fileBytes.substr(mark ? mark->length : 0);
    std::string decoded;
    std::string_view cards = text;
    TextEncoding cardEncoding = encoding;
    if (isUtf16(encoding)) {
        Utf16Decoder decoder(byteOrderOf(encoding));
        decoder.decode(text, decoded);
        decoder.finish(decoded);
        cards = decoded;
        cardEncoding = TextEncoding::Utf8;
    } else {
        Survey survey;
        survey.add(text);
        reserveFor(survey.counts(), encoding, list);
    }
    CardReader reader(list, cardEncoding);
    reader.feed(cards);
    reader.finish();
    return reader.report();
}

LoadReport loadDictionary(const std::filesystem::path& file, CardList& list) {
    const FileDescriptor guard(openRegularFile(file));
    const int fd = guard.get();
    struct stat opened {};
    if (::fstat(fd, &opened) != 0)
        throwFileError(errno);
    refuseIfNotRegular(opened);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);

    // The buffer keeps room in front of each block for the end of an incomplete UTF-8 sequence
    // left over from the block before.
    std::unique_ptr<char[]> buffer(new char[kUtf8Carry + kReadBlock]);
    char* const block = buffer.get() + kUtf8Carry;

    std::size_t got = readAt(fd, block, kReadBlock, 0);
    const std::optional<ByteOrderMark> mark = markAt({block, got});
    if (mark && isUtf16(mark->encoding))
        return readUtf16File(fd, block, *mark, list);
    const std::size_t markLength = mark ? mark->length : 0;

    // First pass: the encoding, and the counts that size the list.
    Survey survey;
    bool mayBeUtf8 = true;
    bool anyMultiByte = false;
    std::size_t carried = 0;
    for (std::uint64_t offset = 0; got > 0;) {
        survey.add(textOf(block, got, offset, markLength));
        if (mayBeUtf8 && !mark) {
            const std::string_view bytes(block - carried, carried + got);
            const Utf8Scan scan = scanUtf8(bytes);
            anyMultiByte = anyMultiByte || scan.hasMultiByte;
            carried = bytes.size() - scan.validLength;
            if (carried > kUtf8Carry)
                mayBeUtf8 = false;
            else
                std::memmove(block - carried, bytes.data() + scan.validLength, carried);
        }
        offset += got;
        got = readAt(fd, block, kReadBlock, offset);
    }
    const TextEncoding encoding =
        mark ? mark->encoding
             : (mayBeUtf8 && carried == 0 && anyMultiByte ? TextEncoding::Utf8
                                                          : TextEncoding::Cp1251);
    reserveFor(survey.counts(), encoding, list);

    // Second pass: the cards. They go into the list as they are read, so that a read failure
    // keeps those read before it.
    CardReader reader(list, encoding);
    for (std::uint64_t offset = 0;;) {
        got = readAt(fd, block, kReadBlock, offset);
        if (got == 0 || !reader.feed(textOf(block, got, offset, markLength)))
            break;
        offset += got;
    }
    reader.finish();
    return reader.report();
}

} // namespace lexorin::core
