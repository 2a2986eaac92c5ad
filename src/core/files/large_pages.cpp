#include "core/files/large_pages.h"
#include "core/files/mapped_pages.h"

#include <cstdint>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace lexorin::core {

namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;

std::size_t roundUp(std::size_t value, std::size_t step) {
    return (value + step - 1) / step * step;
}

std::size_t pageSize() {
    static const auto size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

} // namespace

void* allocateLarge(std::size_t bytes) {
    if (bytes < kLargePage)
        return ::operator new(bytes);
    const std::size_t length = roundUp(bytes, pageSize());
    // Mapped one large page too long, then cut to start on a large page boundary.
    void* mapping = ::mmap(nullptr, length + kLargePage, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        throw std::bad_alloc();
    const auto first = reinterpret_cast<std::uintptr_t>(mapping);
    const std::uintptr_t start = roundUp(first, kLargePage);
    if (start > first)
        ::munmap(mapping, start - first);
    const std::uintptr_t end = start + length;
    const std::uintptr_t mappingEnd = first + length + kLargePage;
    if (mappingEnd > end)
        ::munmap(reinterpret_cast<void*>(end), mappingEnd - end);
#if defined(MADV_HUGEPAGE)
    // Only a hint, and only for whole large pages: the rest is in ordinary pages.
    ::madvise(reinterpret_cast<void*>(start), bytes / kLargePage * kLargePage, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void*>(start);
}

bool isMapped(std::size_t bytes) noexcept {
    return bytes >= kLargePage;
}

void releaseUnusedPages(void* memory, std::size_t used, std::size_t bytes) noexcept {
    if (memory == nullptr || !isMapped(bytes))
        return;
    const std::size_t from = roundUp(used, pageSize());
    const std::size_t to = roundUp(bytes, pageSize());
    if (to <= from)
        return;
    char* const start = static_cast<char*>(memory);
    ::madvise(start + from, to - from, MADV_DONTNEED);
#if defined(MADV_NOHUGEPAGE)
    // The large page the used bytes end in, and those after it, stay in ordinary pages: the
    // system's background collapsing would otherwise fill the pages just given back with zeros
    // to make a large page of them again.
    const std::size_t firstPartial = used / kLargePage * kLargePage;
    if (firstPartial < to)
        ::madvise(start + firstPartial, to - firstPartial, MADV_NOHUGEPAGE);
#endif
}

std::size_t mappedBytes(std::size_t used) noexcept {
    return roundUp(used, pageSize());
}

void freeLarge(void* memory, std::size_t bytes) noexcept {
    if (memory == nullptr)
        return;
    if (bytes < kLargePage) {
        ::operator delete(memory);
        return;
    }
    ::munmap(memory, roundUp(bytes, pageSize()));
}

} // namespace lexorin::core
