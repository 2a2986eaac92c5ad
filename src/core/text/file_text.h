#pragma once

#include "core/files/file_identity.h"
#include "core/text/text_encoding.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace lexorin::core {

// The bytes of a loaded file kept as they were read: Windows-1251 or UTF-8 text (a byte-order
// mark stays at the start, outside every cell). Cells refer to their spans in it instead of
// holding copies, and are decoded only when something reads them. Shared by every list that
// holds a card of the file, and released with the last such card.
//
// The reader fills it in place: room is taken once for the whole file, in large pages where the
// system offers them (large_pages.h), so that reading a big file costs few page faults.
class FileText {
public:
    // Room for `capacity` bytes, none of them there yet; Windows-1251 until told otherwise.
    explicit FileText(std::size_t capacity);
    ~FileText();
    FileText(const FileText&) = delete;
    FileText& operator=(const FileText&) = delete;

    std::string_view bytes() const noexcept { return {m_data, m_size}; }
    TextEncoding encoding() const noexcept { return m_encoding; }

    // Filling, for the reader, before any cell is read: the room, the bytes there so far and
    // the encoding.
    char* data() noexcept { return m_data; }
    std::size_t capacity() const noexcept { return m_capacity; }
    // At least `capacity` bytes of room, the bytes there kept.
    void reserve(std::size_t capacity);
    void setSize(std::size_t size) noexcept { m_size = size; }
    void setEncoding(TextEncoding encoding) noexcept { m_encoding = encoding; }
    // Keeps the first `size` bytes only and gives the memory of the rest back.
    void truncate(std::size_t size);
    // Gives back the room past the bytes there.
    void shrinkToSize();

    // The file the bytes were read from, as it was when opened; none for bytes that came from
    // elsewhere. The bytes are that whole file only when their size is the identity's size.
    const std::optional<FileIdentity>& source() const noexcept { return m_source; }
    void setSource(const FileIdentity& identity) { m_source = identity; }

private:
    char* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
    TextEncoding m_encoding = TextEncoding::Cp1251;
    std::optional<FileIdentity> m_source;
};

} // namespace lexorin::core
