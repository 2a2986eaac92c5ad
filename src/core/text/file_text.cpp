/*
 * Resizes a FileText's room by building a temporary FileText of the new size, copying the kept
 * bytes into it and swapping buffers, so that the temporary frees the old room.
 */
#include "core/text/file_text.h"

#include "core/files/large_pages.h"

#include <cstring>
#include <utility>

namespace lexorin::core {

// A zero capacity becomes one byte, so allocateLarge never gets zero; truncate(0) thus keeps one
// byte of room.
FileText::FileText(std::size_t capacity)
    : m_data(static_cast<char*>(allocateLarge(capacity == 0 ? 1 : capacity))),
      m_capacity(capacity == 0 ? 1 : capacity) {}

FileText::~FileText() {
    freeLarge(m_data, m_capacity);
}

void FileText::reserve(std::size_t capacity) {
    if (capacity <= m_capacity)
        return;
    FileText larger(capacity);
    std::memcpy(larger.m_data, m_data, m_size);
    // Pointer and capacity are swapped together so that larger's destructor frees the old buffer
    // with its own size.
    std::swap(m_data, larger.m_data);
    std::swap(m_capacity, larger.m_capacity);
}

void FileText::truncate(std::size_t size) {
    if (size >= m_size)
        return;
    FileText smaller(size);
    std::memcpy(smaller.m_data, m_data, size);
    std::swap(m_data, smaller.m_data);
    std::swap(m_capacity, smaller.m_capacity);
    m_size = size;
}

void FileText::shrinkToSize() {
    if (m_size >= m_capacity)
        return;
    FileText smaller(m_size);
    std::memcpy(smaller.m_data, m_data, m_size);
    std::swap(m_data, smaller.m_data);
    std::swap(m_capacity, smaller.m_capacity);
}

} // namespace lexorin::core
