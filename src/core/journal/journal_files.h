#pragma once

#include <cstddef>

#include <sys/stat.h>
#include <sys/types.h>

namespace lexorin::core {

// The file operations the crash journal is written and replayed with, as the POSIX calls they
// stand for: each returns what the call returns and sets errno as it does. The journal goes
// through this seam alone, so that a test can make any one operation fail (a full disk, an I/O
// error) and see what the journal left on disk then.
class JournalFiles {
public:
    virtual ~JournalFiles() = default;
    // open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC): the state folder.
    virtual int openFolder(const char* path) = 0;
    virtual int openAt(int folder, const char* name, int flags, mode_t mode) = 0;
    virtual ssize_t write(int fd, const void* bytes, std::size_t size) = 0;
    virtual int fdatasync(int fd) = 0;
    // Of the folder, after a rename in it.
    virtual int fsync(int fd) = 0;
    virtual int renameAt(int folder, const char* from, const char* to) = 0;
    virtual int unlinkAt(int folder, const char* name, int flags) = 0;
    virtual int fstat(int fd, struct stat& status) = 0;
    // fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW).
    virtual int statAt(int folder, const char* name, struct stat& status) = 0;
};

// The system's calls; the journal's default.
JournalFiles& systemJournalFiles();

} // namespace lexorin::core
