#pragma once

#include <cstddef>

namespace lexorin::core {

// Memory for big buffers (a file's bytes, a million rows), mapped from the system in large
// pages where it offers them: fresh memory costs a page fault per page, and on some machines
// each fault is expensive, so that a large page saves hundreds of them. Only whole large pages
// are asked for, so that the memory used stays that of the buffer. Below the size of a large
// page this is ordinary heap memory.
void* allocateLarge(std::size_t bytes);
// Gives back memory from allocateLarge; bytes as asked for then.
void freeLarge(void* memory, std::size_t bytes) noexcept;

// An allocator for containers that grow big.
template <class T> struct LargePageAllocator {
    using value_type = T;

    LargePageAllocator() = default;
    template <class U> LargePageAllocator(const LargePageAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) { return static_cast<T*>(allocateLarge(n * sizeof(T))); }
    void deallocate(T* memory, std::size_t n) noexcept { freeLarge(memory, n * sizeof(T)); }

    template <class U> bool operator==(const LargePageAllocator<U>&) const noexcept { return true; }
};

} // namespace lexorin::core
