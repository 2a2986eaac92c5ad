#include "core/formats/dictionary.h"

#include "core/files/atomic_file.h"
#include "core/files/file_identity.h"
#include "core/text/byte_order_mark.h"
#include "core/text/cp1251.h"

#include <string>

namespace lexorin::core {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
// Writing hands the bytes on in chunks of about this size.
constexpr std::size_t kWriteChunk = std::size_t{1} << 20;

// Writes the cards of a list in one encoding, handing the bytes to a sink in chunks. Texts whose
// stored bytes are already in that encoding are copied as they are, and runs of them that lie
// one after the other in a file, with CR LF between them, are handed on in one piece: saving a
// list read from a file and left as it was copies the file's bytes. A run in the other encoding
// is converted as a whole, a chunk at a time: every row is looked at once, so that a save takes
// time linear in the list whatever the files and encodings its cards came from.
//
// Windows-1251 is preferred, but only when it holds every text and the file it gives cannot be
// mistaken for another encoding when read back: that happens when it starts with the bytes of a
// byte-order mark, or when all of it happens to be well-formed UTF-8 with a multi-byte sequence
// in it. write() finds out as it goes and returns false when the file must be UTF-8 instead.
class CardWriter {
public:
    CardWriter(const CardList& list, TextEncoding encoding, const ByteSink& sink)
        : m_list(list), m_encoding(encoding), m_sink(sink) {
        m_out.reserve(kWriteChunk + kWriteChunk / 4);
    }

    bool write() {
        if (m_list.rowCount() <= 1)
            return true;
        if (m_encoding == TextEncoding::Utf8)
            m_out.append(kUtf8Mark);
        for (int row = 1; row < m_list.rowCount(); ++row) {
            // Cards still as they lie in a file go out many at a time: as they are in a file of
            // this encoding, converted otherwise. (The first question is looked at on its own:
            // it must not look like a mark.)
            if (const CardList::FileRun run = row > 1 ? m_list.fileRun(row) : CardList::FileRun{};
                run.rows > 0 && (run.encoding == m_encoding || isConvertible(run.encoding))) {
                if (run.encoding == m_encoding)
                    putRun(run);
                else if (!putConverted(run.bytes))
                    return false;
                row += run.rows - 1;
                flushIfFull();
                continue;
            }
            for (const Column column : {Column::Question, Column::Answer}) {
                CardList::StoredText text = m_list.storedText(column, row);
                const bool first = row == 1 && column == Column::Question;
                // An empty question would end the list when read back.
                if (column == Column::Question && text.bytes.empty())
                    text = {" ", TextEncoding::Utf8, false, nullptr};
                if (!put(text, first))
                    return false;
            }
            flushIfFull();
        }
        endRun();
        if (!m_out.empty())
            m_sink(m_out);
        return !(m_mayReadAsUtf8 && m_anyMultiByte);
    }

private:
    void flushIfFull() {
        if (m_out.size() >= kWriteChunk) {
            m_sink(m_out);
            m_out.clear();
        }
    }

    // Bytes of whole cards in a file, line ends included, joined to the run so far when they
    // follow it there.
    void putRun(const CardList::FileRun& run) {
        if (run.file != m_runFile || run.bytes.data() != m_runEnd) {
            endRun();
            m_runFile = run.file;
            m_runBegin = run.bytes.data();
        }
        m_runEnd = run.bytes.data() + run.bytes.size();
    }

    // Whether a run's bytes in `encoding` can be converted to the encoding written as a whole.
    bool isConvertible(TextEncoding encoding) const {
        return (encoding == TextEncoding::Utf8 && m_encoding == TextEncoding::Cp1251) ||
               (encoding == TextEncoding::Cp1251 && m_encoding == TextEncoding::Utf8);
    }

    // The lines of a run in the other encoding, converted a chunk at a time. The texts of a run
    // hold no line break and no question of a run is empty, so its lines need nothing but the
    // conversion; each chunk ends at a line end, which is ASCII in either encoding, so that no
    // character is split and each chunk is checked on its own as a whole text would be.
    bool putConverted(std::string_view lines) {
        endRun();
        while (!lines.empty()) {
            const std::size_t lineEnd =
                lines.size() > kWriteChunk ? lines.find('\n', kWriteChunk) : std::string_view::npos;
            const std::size_t length =
                lineEnd == std::string_view::npos ? lines.size() : lineEnd + 1;
            const std::string_view chunk = lines.substr(0, length);
            lines.remove_prefix(length);
            const std::size_t start = m_out.size();
            if (m_encoding == TextEncoding::Utf8) {
                appendCp1251AsUtf8(chunk, m_out);
            } else {
                if (!appendUtf8AsCp1251(chunk, m_out))
                    return false;
                scan(std::string_view(m_out).substr(start));
            }
            flushIfFull();
        }
        return true;
    }

    bool put(const CardList::StoredText& text, bool first) {
        if (text.file != nullptr && text.encoding == m_encoding) {
            // Bytes of a file in the encoding written: no line break is in them, nothing to do.
            if (first && m_encoding == TextEncoding::Cp1251 && markAt(text.bytes))
                return false;
            if (text.file != m_runFile || text.bytes.data() != m_runEnd) {
                endRun();
                m_runFile = text.file;
                m_runBegin = text.bytes.data();
            }
            m_runEnd = text.bytes.data() + text.bytes.size();
            if (text.lineEndFollows) {
                m_runEnd += kLineEnd.size();
            } else {
                endRun();
                m_out.append(kLineEnd);
            }
            return true;
        }
        endRun();
        const std::size_t start = m_out.size();
        if (m_encoding == TextEncoding::Utf8) {
            if (text.encoding == TextEncoding::Cp1251)
                appendCp1251AsUtf8(text.bytes, m_out);
            else
                m_out.append(text.bytes);
        } else if (text.encoding == TextEncoding::Cp1251) {
            m_out.append(text.bytes);
        } else if (!appendUtf8AsCp1251(text.bytes, m_out)) {
            return false;
        }
        const std::string_view encoded = std::string_view(m_out).substr(start);
        if (m_encoding == TextEncoding::Cp1251) {
            if (first && markAt(encoded))
                return false;
            // Line ends and blanks between texts are ASCII, so the file is well-formed UTF-8
            // exactly when each text is.
            scan(encoded);
        }
        // Line breaks inside a text become blanks, so that no text can shift the pairing of
        // questions and answers. Written as a select rather than a branch so that the loop
        // vectorizes.
        for (auto it = m_out.begin() + static_cast<std::ptrdiff_t>(start); it != m_out.end(); ++it)
            *it = (*it == '\r' || *it == '\n') ? ' ' : *it;
        m_out.append(kLineEnd);
        return true;
    }

    void scan(std::string_view bytes) {
        if (!m_mayReadAsUtf8)
            return;
        const Utf8Scan result = scanUtf8(bytes);
        m_mayReadAsUtf8 = result.validLength == bytes.size();
        m_anyMultiByte = m_anyMultiByte || result.hasMultiByte;
    }

    // Hands on the run of file bytes gathered so far.
    void endRun() {
        if (m_runBegin == nullptr)
            return;
        const std::string_view run(m_runBegin, static_cast<std::size_t>(m_runEnd - m_runBegin));
        if (m_encoding == TextEncoding::Cp1251)
            scan(run);
        if (run.size() >= kWriteChunk / 4) {
            // Large runs go out as they are, without a copy.
            if (!m_out.empty())
                m_sink(m_out);
            m_out.clear();
            m_sink(run);
        } else {
            m_out.append(run);
        }
        m_runBegin = nullptr;
        m_runEnd = nullptr;
        m_runFile = nullptr;
    }

    const CardList& m_list;
    const TextEncoding m_encoding;
    const ByteSink& m_sink;
    std::string m_out;
    const FileText* m_runFile = nullptr;
    const char* m_runBegin = nullptr;
    const char* m_runEnd = nullptr;
    bool m_mayReadAsUtf8 = true;
    bool m_anyMultiByte = false;
};

// Writes the list to sink, in Windows-1251 where it may be, else from the start in UTF-8.
void emitDictionary(const CardList& list, const ByteSink& sink,
                    const std::function<void()>& startOver) {
    if (CardWriter(list, TextEncoding::Cp1251, sink).write())
        return;
    startOver();
    CardWriter(list, TextEncoding::Utf8, sink).write();
}

} // namespace

std::string dictionaryBytes(const CardList& list) {
    std::string out;
    emitDictionary(
        list, [&out](std::string_view bytes) { out.append(bytes); }, [&out] { out.clear(); });
    return out;
}

void saveDictionary(const std::filesystem::path& file, const CardList& list) {
    writeFileAtomically(file,
                        [&list](const ByteSink& sink, const std::function<void()>& startOver) {
                            emitDictionary(list, sink, startOver);
                        });
}

bool fileHoldsList(const std::filesystem::path& file, const CardList& list) {
    const int cards = list.rowCount() - 1;
    if (cards < 1)
        return false;
    // Only a Windows-1251 file is written back as it was read: a list from another needs no look
    // along its cards.
    const CardList::StoredText first = list.storedText(Column::Question, 1);
    if (first.file == nullptr || first.encoding != TextEncoding::Cp1251)
        return false;
    // One run of file bytes holds every card; the writer would copy it out as it is, and a file
    // read as Windows-1251 is written back in it.
    const CardList::FileRun run = list.fileRun(1);
    if (run.rows != cards || run.file == nullptr || run.encoding != TextEncoding::Cp1251)
        return false;
    const std::string_view whole = run.file->bytes();
    const std::optional<FileIdentity>& source = run.file->source();
    if (run.bytes.data() != whole.data() || run.bytes.size() != whole.size() || !source ||
        source->size != whole.size())
        return false;
    return identityOf(file) == source;
}

bool saveDictionaryIfChanged(const std::filesystem::path& file, const CardList& list) {
    if (fileHoldsList(file, list))
        return false;
    saveDictionary(file, list);
    return true;
}

} // namespace lexorin::core
