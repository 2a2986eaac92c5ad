#include "atomic_file.h"

#include "file_error.h"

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

// Owns the temporary file until it has been renamed over the target: until then, any way out
// (an error from the producer included) closes and removes it.
class TempFile {
public:
    explicit TempFile(const std::filesystem::path& target) {
        const std::filesystem::path folder =
            target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
        std::string name = ".";
        name += target.filename().string();
        name += ".XXXXXX";
        m_path = (folder / name).string();
        m_fd = ::mkostemp(m_path.data(), O_CLOEXEC);
        if (m_fd < 0)
            throwFileError(errno);
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile() {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_committed)
            ::unlink(m_path.c_str());
    }

    int fd() const noexcept { return m_fd; }

    void close() {
        const int fd = m_fd;
        m_fd = -1;
        // On Linux the descriptor is released even when close reports an error, so it must
        // not be closed again; the error itself (a late ENOSPC on some file systems) counts.
        if (::close(fd) != 0)
            throwFileError(errno);
    }

    void renameOver(const std::filesystem::path& target) {
        if (::rename(m_path.c_str(), target.c_str()) != 0)
            throwFileError(errno);
        m_committed = true;
    }

private:
    std::string m_path;
    int m_fd = -1;
    bool m_committed = false;
};

// Writing through a symbolic link must replace the file it points to, not the link.
std::filesystem::path resolveLink(const std::filesystem::path& target) {
    std::error_code error;
    if (!std::filesystem::is_symlink(target, error))
        return target;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(target, error);
    return error ? target : resolved;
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

void writeFileAtomically(const std::filesystem::path& requestedTarget,
                         const std::function<void(const ByteSink&)>& produce) {
    const std::filesystem::path target = resolveLink(requestedTarget);

    mode_t mode = kNewFileMode;
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) {
        // Refuse up front what the final rename would refuse, before writing a large file.
        if (S_ISDIR(old.st_mode))
            throwFileError(EISDIR);
        if (::access(target.c_str(), W_OK) != 0)
            throwFileError(errno);
        mode = old.st_mode & 07777;
    } else if (errno != ENOENT) {
        throwFileError(errno);
    }

    TempFile temp(target);
    if (::fchmod(temp.fd(), mode) != 0)
        throwFileError(errno);

    std::string buffer;
    buffer.reserve(kWriteBuffer);
    const ByteSink sink = [&](std::string_view bytes) {
        if (buffer.size() + bytes.size() > kWriteBuffer) {
            writeAll(temp.fd(), buffer);
            buffer.clear();
        }
        if (bytes.size() >= kWriteBuffer)
            writeAll(temp.fd(), bytes);
        else
            buffer.append(bytes);
    };
    produce(sink);
    writeAll(temp.fd(), buffer);

    if (::fsync(temp.fd()) != 0)
        throwFileError(errno);
    temp.close();
    temp.renameOver(target);
    syncFolder(target);
}

} // namespace lexorin::core
