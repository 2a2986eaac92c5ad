/*
 * Opens a file for reading only after its type is checked both by path and on the opened
 * descriptor, and reads at an offset, retrying interrupted calls.
 */
#include "core/files/regular_file.h"

#include "core/files/file_error.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace lexorin::core {

namespace {

void refuseIfNotRegular(const struct stat& info) {
    // Both errors read "File access denied" in fileErrorText; EISDIR only tells a folder apart.
    if (S_ISDIR(info.st_mode))
        throwFileError(EISDIR);
    if (!S_ISREG(info.st_mode))
        throwFileError(EACCES);
}

} // namespace

RegularFile openRegularFile(const std::filesystem::path& file) {
    struct stat named {};
    if (::stat(file.c_str(), &named) != 0)
        throwFileError(errno);
    refuseIfNotRegular(named);
    RegularFile opened;
    opened.fd = FileDescriptor(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!opened.fd)
        throwFileError(errno);
    // Checked again because the path may have been replaced by another kind of file between stat
    // and open.
    if (::fstat(opened.fd.get(), &opened.info) != 0)
        throwFileError(errno);
    refuseIfNotRegular(opened.info);
    return opened;
}

std::size_t readAt(int fd, char* buffer, std::size_t size, std::uint64_t offset) {
    for (;;) {
        const ssize_t got = ::pread(fd, buffer, size, static_cast<off_t>(offset));
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR)
            throwFileError(errno);
    }
}

} // namespace lexorin::core
