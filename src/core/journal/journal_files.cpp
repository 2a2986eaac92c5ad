/*
 * Provides the journal's file operations as direct POSIX calls, kept behind the JournalFiles seam.
 * Each method passes its arguments straight to the matching system call and returns what that call
 * returns. systemJournalFiles hands out one shared instance of this class.
 */
#include "core/journal/journal_files.h"

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace lexorin::core {

namespace {

class SystemJournalFiles final : public JournalFiles {
public:
    int openFolder(const char* path) override {
        return ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    int openAt(int folder, const char* name, int flags, mode_t mode) override {
        return ::openat(folder, name, flags, mode);
    }
    ssize_t write(int fd, const void* bytes, std::size_t size) override {
        return ::write(fd, bytes, size);
    }
    int fdatasync(int fd) override { return ::fdatasync(fd); }
    int fsync(int fd) override { return ::fsync(fd); }
    int renameAt(int folder, const char* from, const char* to) override {
        // Both names are taken relative to the same folder descriptor.
        return ::renameat(folder, from, folder, to);
    }
    int unlinkAt(int folder, const char* name, int flags) override {
        return ::unlinkat(folder, name, flags);
    }
    int fstat(int fd, struct stat& status) override { return ::fstat(fd, &status); }
    int statAt(int folder, const char* name, struct stat& status) override {
        // A symbolic link is described itself, not the file it points to.
        return ::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW);
    }
};

} // namespace

JournalFiles& systemJournalFiles() {
    // The instance is created once, on the first call, and every caller shares it.
    static SystemJournalFiles files;
    return files;
}

} // namespace lexorin::core
