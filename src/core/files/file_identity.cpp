/*
 * Builds a FileIdentity from a stat result, either one the caller already holds or one taken from
 * a path at call time.
 */
#include "core/files/file_identity.h"

#include <sys/stat.h>

namespace lexorin::core {

FileIdentity identityOf(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
            static_cast<std::uint64_t>(status.st_size),
            static_cast<std::int64_t>(status.st_mtim.tv_sec),
            static_cast<std::int64_t>(status.st_mtim.tv_nsec)};
}

std::optional<FileIdentity> identityOf(const std::filesystem::path& file) {
    struct stat status {};
    // stat follows symbolic links, so a link's identity is that of the file it points to; any
    // failure gives none.
    if (::stat(file.c_str(), &status) != 0)
        return std::nullopt;
    return identityOf(status);
}

} // namespace lexorin::core
