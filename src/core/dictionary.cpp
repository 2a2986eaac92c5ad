#include "dictionary.h"

#include "atomic_file.h"
#include "cp1251.h"
#include "file_error.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lexorin::core {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr char kCtrlZ = '\x1A';
constexpr std::string_view kLineEnd = "\r\n";
// Reading in blocks keeps a whole file out of memory; at this size the system calls cost
// nothing measurable.
constexpr std::size_t kReadBlock = std::size_t{1} << 20;
// The longest incomplete UTF-8 sequence that a block can end with.
constexpr std::size_t kUtf8Carry = 3;
// Writing hands the bytes on in chunks of about this size.
constexpr std::size_t kWriteChunk = std::size_t{1} << 20;

bool startsWithBom(std::string_view bytes) {
    return bytes.substr(0, kBom.size()) == kBom;
}

// Counts gathered over a file before its cards are read, so that the list is sized once.
struct ByteCounts {
    std::uint64_t bytes = 0;
    std::uint64_t lineFeeds = 0;
    std::uint64_t carriageReturns = 0;
    // Bytes from 0x80 up take two bytes in UTF-8 when decoded as Windows-1251, some of those
    // below 0xC0 three. Counting every byte of 0x80..0xBF as three bytes gives a bound that is
    // nearly exact for real text and keeps this loop free of table lookups, so it vectorizes.
    std::uint64_t highBytes = 0;
    std::uint64_t lowHighBytes = 0;

    void add(std::string_view block) {
        const auto* data = reinterpret_cast<const unsigned char*>(block.data());
        std::size_t size = block.size();
        bytes += size;
        // Narrow counters over slices short enough that they cannot overflow.
        constexpr std::size_t kSlice = 255;
        while (size > 0) {
            const std::size_t n = std::min(size, kSlice);
            unsigned char lf = 0;
            unsigned char cr = 0;
            unsigned char high = 0;
            unsigned char lowHigh = 0;
            for (std::size_t i = 0; i < n; ++i) {
                const unsigned char byte = data[i];
                lf += byte == '\n';
                cr += byte == '\r';
                high += byte >= 0x80;
                lowHigh += (byte & 0xC0) == 0x80;
            }
            lineFeeds += lf;
            carriageReturns += cr;
            highBytes += high;
            lowHighBytes += lowHigh;
            data += n;
            size -= n;
        }
    }

    std::uint64_t cp1251Growth() const { return highBytes + lowHighBytes; }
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

// Sizes the list for the cards the counted bytes can hold, so that loading a big file neither
// copies the arena while growing nor leaves it up to twice the size it needs.
void reserveFor(const ByteCounts& counts, TextEncoding encoding, bool bom, CardList& list) {
    // Every card takes two lines; the last line needs no line end.
    const std::uint64_t rows = counts.lineFeeds / 2 + 1;
    std::uint64_t textBytes = counts.bytes - counts.lineFeeds - counts.carriageReturns;
    if (encoding == TextEncoding::Cp1251)
        textBytes += counts.cp1251Growth();
    else if (bom)
        textBytes -= kBom.size();
    textBytes += numberTextBytes(static_cast<std::uint64_t>(list.rowCount()), rows);
    list.reserve(static_cast<std::size_t>(rows), static_cast<std::size_t>(textBytes));
}

// Turns a stream of file bytes into cards, following the line rules of dictionary.h. The
// bytes may come in blocks of any size; a line may span blocks.
class CardReader {
public:
    CardReader(CardList& list, TextEncoding encoding) : m_list(list), m_encoding(encoding) {}

    // Takes the next bytes; false once the list has ended and no more bytes are wanted.
    bool feed(std::string_view bytes) {
        while (!m_ended && !bytes.empty()) {
            const void* lineFeed = std::memchr(bytes.data(), '\n', bytes.size());
            if (lineFeed == nullptr) {
                m_unfinished.append(bytes);
                break;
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
        return !m_ended;
    }

    // The end of the file: what follows the last line end is the last line.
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

    std::size_t appended() const noexcept { return m_appended; }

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
    std::size_t m_appended = 0;
};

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

// Whole-stream fallback for what cannot be read twice (a pipe, a terminal).
std::string readStream(int fd) {
    std::string bytes;
    std::unique_ptr<char[]> buffer(new char[kReadBlock]);
    for (;;) {
        const ssize_t got = ::read(fd, buffer.get(), kReadBlock);
        if (got == 0)
            return bytes;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throwFileError(errno);
        }
        bytes.append(buffer.get(), static_cast<std::size_t>(got));
    }
}

// Whether the card texts must be written as UTF-8. Windows-1251 is preferred, but only when it
// holds every text and the file it gives cannot be mistaken for UTF-8 when read back: that
// happens when it starts with the bytes of the byte-order mark, or when all of it happens to be
// well-formed UTF-8 with a multi-byte sequence in it.
bool needsUtf8(const CardList& list) {
    bool mayReadAsUtf8 = true;
    bool anyMultiByte = false;
    std::string encoded;
    for (int row = 1; row < list.rowCount(); ++row) {
        for (const Column column : {Column::Question, Column::Answer}) {
            const std::string_view text = list.cell(column, row);
            if (!mayReadAsUtf8) {
                if (!fitsCp1251(text))
                    return true;
                continue;
            }
            encoded.clear();
            if (!appendUtf8AsCp1251(text, encoded))
                return true;
            if (row == 1 && column == Column::Question && startsWithBom(encoded))
                return true;
            // Line ends and blanks between texts are ASCII, so the file is well-formed UTF-8
            // exactly when each text is.
            const Utf8Scan scan = scanUtf8(encoded);
            if (scan.validLength != encoded.size())
                mayReadAsUtf8 = false;
            anyMultiByte = anyMultiByte || scan.hasMultiByte;
        }
    }
    return mayReadAsUtf8 && anyMultiByte;
}

void appendText(std::string_view text, TextEncoding encoding, std::string& out) {
    const std::size_t start = out.size();
    if (encoding == TextEncoding::Cp1251)
        appendUtf8AsCp1251(text, out);
    else
        out.append(text);
    // Written as a select rather than a branch so that the loop vectorizes.
    for (auto it = out.begin() + static_cast<std::ptrdiff_t>(start); it != out.end(); ++it)
        *it = (*it == '\r' || *it == '\n') ? ' ' : *it;
}

// Writes the file's bytes to out, handing them to flush whenever out holds flushAt bytes.
template <class Flush>
void emitDictionary(const CardList& list, std::string& out, std::size_t flushAt, Flush&& flush) {
    if (list.rowCount() <= 1)
        return;
    const TextEncoding encoding = needsUtf8(list) ? TextEncoding::Utf8 : TextEncoding::Cp1251;
    if (encoding == TextEncoding::Utf8)
        out.append(kBom);
    for (int row = 1; row < list.rowCount(); ++row) {
        const std::string_view question = list.cell(Column::Question, row);
        appendText(question.empty() ? std::string_view(" ") : question, encoding, out);
        out.append(kLineEnd);
        appendText(list.cell(Column::Answer, row), encoding, out);
        out.append(kLineEnd);
        if (out.size() >= flushAt) {
            flush(std::string_view(out));
            out.clear();
        }
    }
}

} // namespace

TextEncoding detectEncoding(std::string_view fileBytes) {
    if (startsWithBom(fileBytes))
        return TextEncoding::Utf8;
    const Utf8Scan scan = scanUtf8(fileBytes);
    return scan.validLength == fileBytes.size() && scan.hasMultiByte ? TextEncoding::Utf8
                                                                     : TextEncoding::Cp1251;
}

std::size_t appendDictionary(std::string_view fileBytes, CardList& list) {
    const TextEncoding encoding = detectEncoding(fileBytes);
    const bool bom = startsWithBom(fileBytes);
    ByteCounts counts;
    counts.add(fileBytes);
    reserveFor(counts, encoding, bom, list);
    if (bom)
        fileBytes.remove_prefix(kBom.size());
    CardReader reader(list, encoding);
    reader.feed(fileBytes);
    reader.finish();
    return reader.appended();
}

std::size_t loadDictionary(const std::filesystem::path& file, CardList& list) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throwFileError(errno);
    const FileDescriptor guard(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        throwFileError(errno);
    if (S_ISDIR(info.st_mode))
        throwFileError(EISDIR);
    if (!S_ISREG(info.st_mode))
        return appendDictionary(readStream(fd), list);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);

    // The buffer keeps room in front of each block for the end of an incomplete UTF-8 sequence
    // left over from the block before.
    std::unique_ptr<char[]> buffer(new char[kUtf8Carry + kReadBlock]);
    char* const block = buffer.get() + kUtf8Carry;

    // First pass: the encoding, and the counts that size the list.
    ByteCounts counts;
    bool bom = false;
    bool mayBeUtf8 = true;
    bool anyMultiByte = false;
    std::size_t carried = 0;
    for (std::uint64_t offset = 0;;) {
        const std::size_t got = readAt(fd, block, kReadBlock, offset);
        if (got == 0)
            break;
        if (offset == 0)
            bom = startsWithBom({block, got});
        counts.add({block, got});
        if (mayBeUtf8 && !bom) {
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
    }
    const TextEncoding encoding = bom || (mayBeUtf8 && carried == 0 && anyMultiByte)
                                      ? TextEncoding::Utf8
                                      : TextEncoding::Cp1251;
    reserveFor(counts, encoding, bom, list);

    // Second pass: the cards. They go into the list as they are read, so that a read failure
    // keeps those read before it.
    CardReader reader(list, encoding);
    for (std::uint64_t offset = 0;;) {
        const std::size_t got = readAt(fd, block, kReadBlock, offset);
        if (got == 0)
            break;
        std::string_view bytes(block, got);
        if (offset == 0 && bom && startsWithBom(bytes))
            bytes.remove_prefix(kBom.size());
        if (!reader.feed(bytes))
            break;
        offset += got;
    }
    reader.finish();
    return reader.appended();
}

std::string dictionaryBytes(const CardList& list) {
    // The UTF-8 length of the texts plus the line ends bounds the size in either encoding.
    std::size_t bound = kBom.size();
    for (int row = 1; row < list.rowCount(); ++row) {
        bound += list.cell(Column::Question, row).size() + list.cell(Column::Answer, row).size() +
                 2 * kLineEnd.size() + 1;
    }
    std::string out;
    out.reserve(bound);
    emitDictionary(list, out, std::string::npos, [](std::string_view) {});
    return out;
}

void saveDictionary(const std::filesystem::path& file, const CardList& list) {
    writeFileAtomically(file, [&list](const ByteSink& sink) {
        std::string chunk;
        chunk.reserve(kWriteChunk + kWriteChunk / 4);
        emitDictionary(list, chunk, kWriteChunk, sink);
        if (!chunk.empty())
            sink(chunk);
    });
}

} // namespace lexorin::core
