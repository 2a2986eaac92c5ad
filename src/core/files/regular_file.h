#pragma once

#include "core/files/file_descriptor.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include <sys/stat.h>

namespace lexorin::core {

// A regular file opened for reading, and what the system said of it once it was open.
struct RegularFile {
    FileDescriptor fd{-1};
    struct stat info {};
};

// Opens a file for reading when it is a regular file. Only a regular file holds cards: anything
// else is refused before a byte is read (a FIFO would block the reader until some writer came, a
// device could have effects of its own). The type is checked before opening and again on what
// was opened; opening without blocking keeps a FIFO put in the file's place meanwhile from
// stopping the program. Throws FileError: EISDIR for a folder, EACCES for any other file that is
// not regular, the system's error otherwise.
RegularFile openRegularFile(const std::filesystem::path& file);

// Reads up to size bytes at offset; 0 only at the end of the file. Throws FileError.
std::size_t readAt(int fd, char* buffer, std::size_t size, std::uint64_t offset);

} // namespace lexorin::core
