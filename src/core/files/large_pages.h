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

} // namespace lexorin::core
