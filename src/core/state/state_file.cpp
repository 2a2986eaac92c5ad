/*
 * Reads the start of a state file through a non-blocking read-only descriptor that is used only
 * when fstat shows a regular file, and writes a state file by handing the whole buffer to
 * writeFileAtomically. readRecordFile asks readFileHead for exactly a record's size and treats a
 * shorter result as absent.
 */
#include "core/state/state_file.h"

#include "core/files/atomic_file.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lexorin::core {

namespace {

// Owns one descriptor and closes it on destruction; copying is deleted so that no two objects
// close the same descriptor.
class ReadOnlyFile {
public:
    // O_NONBLOCK makes opening a FIFO return at once instead of waiting for a writer; for a
    // regular file it changes nothing.
    explicit ReadOnlyFile(const std::filesystem::path& file)
        : m_fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    ~ReadOnlyFile() {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    bool isRegularFile() const {
        struct stat info {};
        // fstat checks the descriptor that will be read, not the name again, so the file judged is
        // the file read; a failed open fails here too.
        return m_fd >= 0 && ::fstat(m_fd, &info) == 0 && S_ISREG(info.st_mode);
    }

    // Fills out up to maxBytes; false on a read error.
    bool read(std::size_t maxBytes, std::string& out) const {
        out.resize(maxBytes);
        std::size_t got = 0;
        while (got < maxBytes) {
            const ssize_t n = ::read(m_fd, out.data() + got, maxBytes - got);
            // Zero means end of file, so a short file yields fewer bytes than asked for.
            if (n == 0)
                break;
            if (n < 0) {
                // A read interrupted by a signal is retried instead of being reported as an error.
                if (errno == EINTR)
                    continue;
                return false;
            }
            got += static_cast<std::size_t>(n);
        }
        out.resize(got);
        return true;
    }

private:
    int m_fd;
};

} // namespace

std::optional<std::string> readFileHead(const std::filesystem::path& file, std::size_t maxBytes) {
    const ReadOnlyFile input(file);
    if (!input.isRegularFile())
        return std::nullopt;
    std::string bytes;
    if (!input.read(maxBytes, bytes))
        return std::nullopt;
    return bytes;
}

std::optional<std::string> readRecordFile(const std::filesystem::path& file,
                                          std::size_t recordSize) {
    std::optional<std::string> bytes = readFileHead(file, recordSize);
    // Example: recordSize 24 and a 20-byte file give nullopt; a 30-byte file gives its first 24
    // bytes.
    if (bytes && bytes->size() < recordSize)
        return std::nullopt;
    return bytes;
}

void writeStateFile(const std::filesystem::path& file, std::string_view bytes) {
    // The lambda captures only the view, so bytes must stay valid until writeFileAtomically
    // returns.
    writeFileAtomically(file, [bytes](const ByteSink& sink) { sink(bytes); });
}

} // namespace lexorin::core
