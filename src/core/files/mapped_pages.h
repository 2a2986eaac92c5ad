#pragma once
// What the owner of a buffer from allocateLarge (large_pages.h) may do with its unused pages.

#include <cstddef>

namespace lexorin::core {

// True when allocateLarge maps `bytes` from the system rather than taking them from the heap:
// such memory costs nothing until a page of it is first touched.
bool isMapped(std::size_t bytes) noexcept;
// Gives the whole pages of a mapped allocation (of `bytes`, as asked for) that lie past its
// first `used` bytes back to the system; they read as zeros when touched again, in ordinary
// pages. Does nothing to heap memory.
void releaseUnusedPages(void* memory, std::size_t used, std::size_t bytes) noexcept;
// The bytes a mapped allocation holds for its first `used` bytes: whole pages.
std::size_t mappedBytes(std::size_t used) noexcept;

} // namespace lexorin::core
