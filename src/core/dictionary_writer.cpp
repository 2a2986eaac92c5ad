#include "dictionary.h"

#include "atomic_file.h"
#include "byte_order_mark.h"
#include "cp1251.h"

#include <string>

namespace lexorin::core {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
// Writing hands the bytes on in chunks of about this size.
constexpr std::size_t kWriteChunk = std::size_t{1} << 20;

// Whether the card texts must be written as UTF-8. Windows-1251 is preferred, but only when it
// holds every text and the file it gives cannot be mistaken for another encoding when read
// back: that happens when it starts with the bytes of a byte-order mark, or when all of it
// happens to be well-formed UTF-8 with a multi-byte sequence in it.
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
            if (row == 1 && column == Column::Question && markAt(encoded))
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
        out.append(kUtf8Mark);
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

std::string dictionaryBytes(const CardList& list) {
    // The UTF-8 length of the texts plus the line ends bounds the size in either encoding.
    std::size_t bound = kUtf8Mark.size();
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
