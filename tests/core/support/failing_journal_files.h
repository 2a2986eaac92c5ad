#pragma once
// The journal's file operations with failures injected: the system's calls, except that the
// operations chosen fail as a full disk or a failing device makes them fail.
#include "core/journal/journal_files.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <limits>

namespace lexorin::core::testing {

class FailingJournalFiles final : public JournalFiles {
public:
    // The operations that change the folder (open, write, sync, rename, unlink) are numbered
    // from 0 in the order made; those numbered failFrom to failFrom + failCount - 1 fail with
    // `error`, and every one fails while `full` is set. A failing write first writes half its
    // bytes, as a write that ran out of room part of the way does.
    std::atomic<std::uint64_t> failFrom{std::numeric_limits<std::uint64_t>::max()};
    std::atomic<std::uint64_t> failCount{1};
    std::atomic<int> error{ENOSPC};
    std::atomic<bool> full{false};

    // Operations made, and how many failed by injection (unlinks apart, and all of them).
    std::atomic<std::uint64_t> operations{0};
    std::atomic<std::uint64_t> failedOperations{0};
    std::atomic<std::uint64_t> failedUnlinks{0};

    int openFolder(const char* path) override { return system().openFolder(path); }
    int fstat(int fd, struct stat& status) override { return system().fstat(fd, status); }
    int statAt(int folder, const char* name, struct stat& status) override {
        return system().statAt(folder, name, status);
    }

    int openAt(int folder, const char* name, int flags, mode_t mode) override {
        return fails() ? failure() : system().openAt(folder, name, flags, mode);
    }
    ssize_t write(int fd, const void* bytes, std::size_t size) override {
        if (!fails())
            return system().write(fd, bytes, size);
        if (size > 1)
            (void)system().write(fd, bytes, size / 2);
        return failure();
    }
    int fdatasync(int fd) override { return fails() ? failure() : system().fdatasync(fd); }
    int fsync(int fd) override { return fails() ? failure() : system().fsync(fd); }
    int renameAt(int folder, const char* from, const char* to) override {
        return fails() ? failure() : system().renameAt(folder, from, to);
    }
    int unlinkAt(int folder, const char* name, int flags) override {
        if (!fails())
            return system().unlinkAt(folder, name, flags);
        ++failedUnlinks;
        --failedOperations;
        return failure();
    }

private:
    static JournalFiles& system() { return systemJournalFiles(); }
    bool fails() {
        const std::uint64_t n = operations++;
        const bool injected = full || (n >= failFrom && n - failFrom < failCount);
        if (injected)
            ++failedOperations;
        return injected;
    }
    int failure() {
        errno = error;
        return -1;
    }
};

} // namespace lexorin::core::testing
