#include "core/files/atomic_file.h"

#include "core/files/file_descriptor.h"
#include "core/files/file_error.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lexorin::core {

namespace {

// Large enough that a million-card file goes out in a few dozen write calls.
constexpr std::size_t kWriteBuffer = 1 << 20;
constexpr mode_t kNewFileMode = 0644;

void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throwFileError(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

using Producer = std::function<void(const ByteSink&, const StartOver&)>;

// Runs the producer and writes what it gives to fd, gathering small pieces into large writes.
// fd is an empty file, written from its start.
void writeProduced(int fd, const Producer& produce) {
    std::string buffer;
    buffer.reserve(kWriteBuffer);
    const ByteSink sink = [&](std::string_view bytes) {
        if (buffer.size() + bytes.size() > kWriteBuffer) {
            writeAll(fd, buffer);
            buffer.clear();
        }
        if (bytes.size() >= kWriteBuffer)
            writeAll(fd, bytes);
        else
            buffer.append(bytes);
    };
    const StartOver startOver = [&] {
        buffer.clear();
        if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0)
            throwFileError(errno);
    };
    produce(sink, startOver);
    writeAll(fd, buffer);
}

// Flushes the file to disk and closes it; either failing is a failed write.
void syncAndClose(FileDescriptor& file) {
    if (::fsync(file.get()) != 0)
        throwFileError(errno);
    if (!file.close())
        throwFileError(errno);
}

// Owns the temporary file until it has been renamed over the target: until then, any way out
// (an error from the producer included) closes and removes it.
class TempFile {
public:
    // Creates the file beside target, or leaves it uncreated with the reason in error().
    explicit TempFile(const std::filesystem::path& target)
        : m_path(pathBeside(target)), m_fd(::mkostemp(m_path.data(), O_CLOEXEC)),
          m_error(m_fd.get() < 0 ? errno : 0) {}
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile() {
        if (m_error == 0 && !m_committed)
            ::unlink(m_path.c_str());
    }

    int error() const noexcept { return m_error; }
    int fd() const noexcept { return m_fd.get(); }
    void syncAndClose() { core::syncAndClose(m_fd); }

    void renameOver(const std::filesystem::path& target) {
        if (::rename(m_path.c_str(), target.c_str()) != 0)
            throwFileError(errno);
        m_committed = true;
    }

private:
    // The pattern of the temporary file's name: hidden, named after the target.
    static std::string pathBeside(const std::filesystem::path& target) {
        const std::filesystem::path folder =
            target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
        std::string name = ".";
        name += target.filename().string();
        name += ".XXXXXX";
        return (folder / name).string();
    }

    std::string m_path;
    FileDescriptor m_fd;
    int m_error;
    bool m_committed = false;
};

// Writing through a symbolic link must replace the file it points to, not the link; a link
// whose file does not exist yet (a dangling link) gets its file created where it points.
std::filesystem::path resolveLink(const std::filesystem::path& target) {
    // The kernel's own limit on links followed in one lookup.
    constexpr int kMaxLinks = 40;
    std::filesystem::path resolved = target;
    for (int links = 0;; ++links) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(resolved, error)))
            return resolved;
        if (links == kMaxLinks)
            throwFileError(ELOOP);
        const std::filesystem::path pointsTo = std::filesystem::read_symlink(resolved, error);
        if (error)
            throwFileError(error.value());
        resolved = pointsTo.is_absolute() ? pointsTo : resolved.parent_path() / pointsTo;
    }
}

// The replacement keeps the owner and group of the file it replaces where the process may set
// them: root any, another user a group it belongs to. Where it may not (or the file system
// keeps no owners), the new file is the writer's, like any file it creates; that never stops
// the write.
void keepOwner(int fd, const struct stat& old) {
    const auto refused = [] { return errno == EPERM || errno == EINVAL; };
    if (::fchown(fd, old.st_uid, old.st_gid) == 0)
        return;
    if (!refused())
        throwFileError(errno);
    if (::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0 && !refused())
        throwFileError(errno);
}

// The fallback for a target beside which no file can be created (a link into a folder the user
// may not write) while the target itself may be written: it is emptied and written in place.
// This is not atomic: a failure part-way leaves the file incomplete.
void writeInPlace(const std::filesystem::path& target, const Producer& produce) {
    // Not following a link and not blocking: the name may have been replaced since it was
    // looked at, and a FIFO would wait for a reader.
    FileDescriptor file(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (file.get() < 0)
        throwFileError(errno);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        throwFileError(errno);
    if (!S_ISREG(info.st_mode))
        throwFileError(EACCES);
    if (::ftruncate(file.get(), 0) != 0)
        throwFileError(errno);
    writeProduced(file.get(), produce);
    syncAndClose(file);
}

void syncFolder(const std::filesystem::path& target) {
    // Makes the rename itself durable. Not every file system allows this; the data is already
    // safe at this point, so a failure here is not reported.
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

void writeFileAtomically(const std::filesystem::path& target,
                         const std::function<void(const ByteSink&)>& produce) {
    writeFileAtomically(target,
                        [&produce](const ByteSink& sink, const StartOver&) { produce(sink); });
}

void writeFileAtomically(const std::filesystem::path& requestedTarget, const Producer& produce) {
    withFileContext(FileOperation::Write, requestedTarget, [&] {
        const std::filesystem::path target = resolveLink(requestedTarget);

        struct stat old {};
        const bool exists = ::stat(target.c_str(), &old) == 0;
        if (!exists && errno != ENOENT)
            throwFileError(errno);
        if (exists) {
            // Refuse up front what the final rename would refuse, before writing a large file, and
            // never put a file in the place of a device, FIFO or socket.
            if (S_ISDIR(old.st_mode))
                throwFileError(EISDIR);
            if (!S_ISREG(old.st_mode))
                throwFileError(EACCES);
            if (::access(target.c_str(), W_OK) != 0)
                throwFileError(errno);
        }

        TempFile temp(target);
        if (temp.error() != 0) {
            if (exists && (temp.error() == EACCES || temp.error() == EPERM)) {
                writeInPlace(target, produce);
                return;
            }
            throwFileError(temp.error());
        }
        // The owner first: a change of owner may clear the set-id bits that the mode then restores.
        if (exists)
            keepOwner(temp.fd(), old);
        if (::fchmod(temp.fd(), exists ? old.st_mode & 07777 : kNewFileMode) != 0)
            throwFileError(errno);
        writeProduced(temp.fd(), produce);
        temp.syncAndClose();
        temp.renameOver(target);
        syncFolder(target);
    });
}

void renameFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    withFileContext(FileOperation::Write, from, [&] {
        if (::rename(from.c_str(), to.c_str()) != 0)
            throwFileError(errno);
    });
}

} // namespace lexorin::core
