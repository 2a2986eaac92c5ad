#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

struct stat;

namespace lexorin::core {

// Which file a path led to, and in what state: its device and inode, its size and the time of
// its last change, to the nanosecond. Two readings are equal only when nobody replaced, wrote
// or truncated the file between them (a write that keeps the size within the same tick of the
// file system's clock aside).
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    bool operator==(const FileIdentity&) const = default;
};

// The identity an fstat or stat call gave.
FileIdentity identityOf(const struct stat& status);
// The identity of the file at path now; none when it cannot be looked at.
std::optional<FileIdentity> identityOf(const std::filesystem::path& file);

} // namespace lexorin::core
