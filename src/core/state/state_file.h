#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lexorin::core {

// Reading and writing the small state files kept in the program's folder (the settings and
// window records, the remembered folders).
//
// Reading never fails loudly: a state file that is missing, is not a regular file (a folder, a
// FIFO, a device: these are refused without waiting on them) or cannot be read gives nullopt,
// and the caller keeps its design values.
//
// Writing goes through writeFileAtomically (atomic_file.h): a failed write throws FileError
// and leaves the previous good file as it was; only what the failed write itself created (its
// temporary file) is removed. The caller decides whether to report the failure.

// Up to maxBytes bytes from the start of the file, fewer when the file is shorter.
std::optional<std::string> readFileHead(const std::filesystem::path& file, std::size_t maxBytes);

// The first recordSize bytes of the file; nullopt also when the file is shorter than that.
// Bytes after the record are not read.
std::optional<std::string> readRecordFile(const std::filesystem::path& file,
                                          std::size_t recordSize);

// Creates or replaces the file with exactly bytes. Throws FileError.
void writeStateFile(const std::filesystem::path& file, std::string_view bytes);

} // namespace lexorin::core
