// Reading a card file: the bytes are decoded to UTF-8 piece by piece and handed to the format's
// reader. A text without a byte-order mark is taken for UTF-8 as long as it is valid UTF-8; if a
// later piece proves it is not, the cards read so far are dropped and the text is read again
// from its start as Windows-1251, so that no pass is made ahead just to tell the encoding. Damage
// the reader finds before that is no damage of the text as it is: the rest of the text is then
// looked at, and where it is not UTF-8 either, the text is read as Windows-1251 all the same.
#include "core/formats/card_file.h"

#include "core/files/file_error.h"
#include "core/files/regular_file.h"
#include "core/formats/card_format_error.h"
#include "core/formats/card_reader.h"
#include "core/text/byte_order_mark.h"
#include "core/text/cp1251.h"
#include "core/text/utf16.h"
#include "core/text/utf8_char.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

namespace lexorin::core {

namespace {

// A UTF-8 sequence cut at the end of a piece is at most this long.
constexpr std::size_t kUtf8Carry = 3;
// Pieces handed to a reader stay well within what expat takes in one call.
constexpr std::size_t kLargestPiece = std::size_t{64} << 20;

// Reads up to size bytes at offset into buffer; 0 only at the end.
using ByteSource = std::function<std::size_t(char* buffer, std::size_t size, std::size_t offset)>;

// Utf8 is a text taken for UTF-8 without a mark: a byte that is not UTF-8 proves it is not.
// Utf8Marked is one that says it is UTF-8: a byte that starts no character reads as U+FFFD.
enum class Decoding { Utf8, Utf8Marked, Cp1251, Utf16Le, Utf16Be };

// Thrown inside one reading pass when a text taken for UTF-8 proves not to be.
struct NotUtf8 {};

void appendRepairedUtf8(std::string_view text, std::string& out) {
    while (!text.empty()) {
        const Utf8Scan scan = scanUtf8(text);
        out.append(text.substr(0, scan.validLength));
        text.remove_prefix(scan.validLength);
        if (!text.empty()) {
            out += "\xEF\xBF\xBD";
            text.remove_prefix(1);
        }
    }
}

// The length of the UTF-8 sequence the bytes end with when it is begun and not finished: at most
// three bytes, a lead byte and the continuation bytes after it.
std::size_t cutSequence(std::string_view bytes) {
    for (std::size_t back = 1; back <= std::min(kUtf8Carry, bytes.size()); ++back) {
        const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((byte & 0xC0) == 0x80)
            continue;
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

// One pass over the text: decodes the bytes from `start` on as `decoding` and reads them.
void readPass(const ByteSource& source, std::size_t start, Decoding decoding, std::size_t piece,
              CardTextReader& reader) {
    std::string buffer(piece + kUtf8Carry, '\0');
    std::string decoded;
    std::optional<Utf16Decoder> utf16;
    if (decoding == Decoding::Utf16Le || decoding == Decoding::Utf16Be)
        utf16.emplace(decoding == Decoding::Utf16Le ? ByteOrder::LittleEndian
                                                    : ByteOrder::BigEndian);
    std::size_t offset = start;
    std::size_t carried = 0;
    for (;;) {
        const std::size_t got = source(buffer.data() + carried, piece, offset);
        offset += got;
        const std::size_t size = carried + got;
        const std::string_view bytes(buffer.data(), size);
        const bool atEnd = got == 0;
        switch (decoding) {
        case Decoding::Utf8: {
            if (reader.checksUtf8()) {
                // A sequence cut by the end of the piece waits for the next one.
                const std::size_t whole = atEnd ? size : size - cutSequence(bytes);
                try {
                    reader.read(bytes.substr(0, whole));
                } catch (const NotUtf8Text&) {
                    throw NotUtf8{};
                }
                carried = size - whole;
                std::memmove(buffer.data(), buffer.data() + whole, carried);
                break;
            }
            const Utf8Scan scan = scanUtf8(bytes);
            if (scan.validLength != size && (atEnd || size - scan.validLength > kUtf8Carry))
                throw NotUtf8{};
            reader.read(bytes.substr(0, scan.validLength));
            carried = size - scan.validLength;
            std::memmove(buffer.data(), buffer.data() + scan.validLength, carried);
            break;
        }
        case Decoding::Utf8Marked: {
            // A sequence cut by the end of the piece waits for the next one.
            std::size_t whole = size;
            for (std::size_t back = 1; !atEnd && back <= std::min(kUtf8Carry, size); ++back) {
                const auto byte = static_cast<unsigned char>(bytes[size - back]);
                if ((byte & 0xC0) != 0x80) {
                    if (byte >= 0xC0 && utf8CharLength(bytes.substr(size - back)) == 0)
                        whole = size - back;
                    break;
                }
            }
            decoded.clear();
            appendRepairedUtf8(bytes.substr(0, whole), decoded);
            reader.read(decoded);
            carried = size - whole;
            std::memmove(buffer.data(), buffer.data() + whole, carried);
            break;
        }
        case Decoding::Cp1251:
            decoded.clear();
            appendCp1251AsUtf8(bytes, decoded);
            reader.read(decoded);
            break;
        case Decoding::Utf16Le:
        case Decoding::Utf16Be:
            decoded.clear();
            utf16->decode(bytes, decoded);
            if (atEnd)
                utf16->finish(decoded);
            reader.read(decoded);
            break;
        }
        if (atEnd)
            break;
    }
    try {
        reader.end();
    } catch (const NotUtf8Text&) {
        throw NotUtf8{};
    }
}

// Whether the bytes from `start` on are well-formed UTF-8, read as readPass reads them.
bool isUtf8(const ByteSource& source, std::size_t start, std::size_t piece) {
    std::string buffer(piece + kUtf8Carry, '\0');
    std::size_t offset = start;
    std::size_t carried = 0;
    for (;;) {
        const std::size_t got = source(buffer.data() + carried, piece, offset);
        offset += got;
        const std::size_t size = carried + got;
        const Utf8Scan scan = scanUtf8(std::string_view(buffer.data(), size));
        if (got == 0)
            return scan.validLength == size;
        if (size - scan.validLength > kUtf8Carry)
            return false;
        carried = size - scan.validLength;
        std::memmove(buffer.data(), buffer.data() + scan.validLength, carried);
    }
}

Decoding decodingOf(std::optional<ByteOrderMark> mark) {
    if (!mark)
        return Decoding::Utf8;
    if (mark->encoding == TextEncoding::Utf8)
        return Decoding::Utf8Marked;
    return mark->encoding == TextEncoding::Utf16Le ? Decoding::Utf16Le : Decoding::Utf16Be;
}

// The fewest bytes a card takes in a format: a question of one byte and a line end in a table
// or an Anki export, <e><t/></e> in KVTML.
std::size_t leastCardBytesOf(CardFormat format) {
    return format == CardFormat::Kvtml ? 11 : 2;
}

// Reads the whole text into list, all or nothing. sizeHint is the size the text is thought to
// have: a small file takes small room (it may still turn out longer).
std::size_t readCards(const ByteSource& source, const CardReaderMaker& makeReader,
                      std::size_t leastCardBytes, CardList& list, std::size_t piece,
                      std::size_t sizeHint) {
    piece = std::clamp<std::size_t>(std::min(piece, sizeHint + 1), 1, kLargestPiece);
    char head[3] = {};
    std::size_t headSize = 0;
    while (headSize < sizeof head) {
        const std::size_t got = source(head + headSize, sizeof head - headSize, headSize);
        if (got == 0)
            break;
        headSize += got;
    }
    const std::optional<ByteOrderMark> mark = markAt(std::string_view(head, headSize));
    const std::size_t start = mark ? mark->length : 0;

    const int rowsBefore = list.rowCount();
    // Room for as many cards as the text could hold at the most, taken once (up to a chunk of
    // rows, row_table.h: rows are never copied as a list grows past it). A big room is mapped
    // memory, which costs only the pages the rows fill; the rest is given back at the end.
    if (list.spareRows() < sizeHint / leastCardBytes + 2) {
        try {
            list.reserve(sizeHint / leastCardBytes + 2, 0);
        } catch (const std::bad_alloc&) {
            // A system that will not lend that much address space: the rows grow as they come.
        }
    }
    const auto pass = [&](Decoding decoding) {
        CardSink sink(list, sizeHint);
        const std::unique_ptr<CardTextReader> reader = makeReader(sink);
        try {
            readPass(source, start, decoding, piece, *reader);
            sink.finish();
        } catch (...) {
            list.setRowCount(rowsBefore);
            list.shrinkToFit();
            throw;
        }
        list.shrinkToFit();
        return sink.cards();
    };
    const Decoding decoding = decodingOf(mark);
    if (decoding != Decoding::Utf8)
        return pass(decoding);
    try {
        return pass(Decoding::Utf8);
    } catch (const NotUtf8&) {
        return pass(Decoding::Cp1251);
    } catch (const CardFormatError&) {
        if (isUtf8(source, start, piece))
            throw;
    }
    return pass(Decoding::Cp1251);
}

std::size_t appendBytes(std::string_view bytes, const CardReaderMaker& makeReader,
                        std::size_t leastCardBytes, CardList& list, std::size_t piece) {
    return readCards(
        [bytes](char* buffer, std::size_t size, std::size_t offset) {
            if (offset >= bytes.size())
                return std::size_t{0};
            const std::size_t n = std::min(size, bytes.size() - offset);
            std::memcpy(buffer, bytes.data() + offset, n);
            return n;
        },
        makeReader, leastCardBytes, list, piece, bytes.size());
}

} // namespace

namespace {

std::size_t readCardFile(const RegularFile& opened, CardFormat format, CardList& list,
                         ReadWatch* watch) {
    const auto total = static_cast<std::uint64_t>(opened.info.st_size);
    return readCards(
        [&opened, watch, total](char* buffer, std::size_t size, std::size_t offset) {
            const std::size_t got = readAt(opened.fd.get(), buffer, size, offset);
            if (watch)
                watch->read(offset + got, total);
            return got;
        },
        [format](CardSink& sink) { return makeCardReader(format, sink); }, leastCardBytesOf(format),
        list, kCardFilePiece, static_cast<std::size_t>(opened.info.st_size));
}

} // namespace

std::size_t loadCardFile(const std::filesystem::path& file, CardFormat format, CardList& list,
                         ReadWatch* watch) {
    return withFileContext(FileOperation::Read, file, [&]() -> std::size_t {
        return readCardFile(openRegularFile(file), format, list, watch);
    });
}

CardFileLoad loadAnyCardFile(const std::filesystem::path& file, CardList& list, ReadWatch* watch) {
    return withFileContext(FileOperation::Read, file, [&]() -> CardFileLoad {
        const RegularFile opened = openRegularFile(file);
        CardFileLoad load;
        load.format = cardFormatOfFile(opened, file);
        if (load.format == CardFormat::Dictionary)
            load.report = loadDictionary(opened, list, watch);
        else
            load.report.cards = readCardFile(opened, load.format, list, watch);
        return load;
    });
}

std::size_t appendCardFile(std::string_view bytes, CardFormat format, CardList& list,
                           std::size_t piece) {
    return appendBytes(
        bytes, [format](CardSink& sink) { return makeCardReader(format, sink); },
        leastCardBytesOf(format), list, piece);
}

std::size_t appendCardText(std::string_view bytes, const CardReaderMaker& makeReader,
                           CardList& list, std::size_t piece) {
    return appendBytes(bytes, makeReader, 2, list, piece);
}

} // namespace lexorin::core
