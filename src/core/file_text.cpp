#include "file_text.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include <sys/mman.h>

namespace lexorin::core {

namespace {

// The size of a large page; room of at least this much is mapped in them.
constexpr std::size_t kLargePage = std::size_t{2} << 20;

std::size_t roundUp(std::size_t value, std::size_t step) {
    return (value + step - 1) / step * step;
}

} // namespace

FileText::FileText(std::size_t capacity) {
    allocate(capacity);
}

FileText::~FileText() {
    free();
}

void FileText::allocate(std::size_t capacity) {
    m_capacity = capacity;
    if (capacity < kLargePage) {
        m_data = new char[capacity == 0 ? 1 : capacity];
        return;
    }
    // Mapped one large page too long, so that the room can start on a large page boundary.
    const std::size_t length = roundUp(capacity, kLargePage) + kLargePage;
    void* mapping =
        ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        throw std::bad_alloc();
    m_mapping = mapping;
    m_mappingLength = length;
    const auto start = roundUp(reinterpret_cast<std::uintptr_t>(mapping), kLargePage);
    m_data = reinterpret_cast<char*>(start);
#if defined(MADV_HUGEPAGE)
    // Only a hint: where the system has no large pages the room is in ordinary ones.
    ::madvise(m_data, roundUp(capacity, kLargePage), MADV_HUGEPAGE);
#endif
}

void FileText::free() noexcept {
    if (m_mapping != nullptr)
        ::munmap(m_mapping, m_mappingLength);
    else
        delete[] m_data;
    m_data = nullptr;
    m_mapping = nullptr;
    m_mappingLength = 0;
    m_capacity = 0;
}

void FileText::reserve(std::size_t capacity) {
    if (capacity <= m_capacity)
        return;
    FileText larger(capacity);
    std::memcpy(larger.m_data, m_data, m_size);
    std::swap(m_data, larger.m_data);
    std::swap(m_capacity, larger.m_capacity);
    std::swap(m_mapping, larger.m_mapping);
    std::swap(m_mappingLength, larger.m_mappingLength);
}

void FileText::truncate(std::size_t size) {
    if (size >= m_size)
        return;
    FileText smaller(size);
    std::memcpy(smaller.m_data, m_data, size);
    std::swap(m_data, smaller.m_data);
    std::swap(m_capacity, smaller.m_capacity);
    std::swap(m_mapping, smaller.m_mapping);
    std::swap(m_mappingLength, smaller.m_mappingLength);
    m_size = size;
}

} // namespace lexorin::core
