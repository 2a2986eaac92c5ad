#pragma once

// core/files: the program's dealings with files below any format. A file written whole or not at
// all (atomic_file.h), a regular file opened and read without surprises (regular_file.h), the
// identity that tells whether a file changed since it was read (file_identity.h), descriptors
// that close themselves, the large pages a long list's texts live in, the CRC-32 of the program's
// own files, the watch over a long read (read_watch.h), and the typed error every file
// operation throws (this header), which the window turns into a Russian sentence.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>

namespace lexorin::core {

// What was being done to a file when it failed.
enum class FileOperation { Read, Write };

// An input/output failure: the operation, the file's full path and the errno behind it. what()
// is a short diagnostic for logs (fileErrorText); the window makes the user's sentence from the
// fields, so that this layer holds no interface text.
class FileError : public std::runtime_error {
public:
    // A failure whose file is not known yet (see withFileContext); the operation defaults to a
    // read until the context is set.
    explicit FileError(int code);
    FileError(int code, FileOperation operation, const std::filesystem::path& path);

    int code() const noexcept { return m_code; }
    FileOperation operation() const noexcept { return m_operation; }
    // The file's full path; empty while the context is not set.
    const std::filesystem::path& path() const noexcept { return m_path; }

    // Sets the operation and the path unless a path is already set: the innermost file wins
    // (a temporary file's failure is reported as the target's write).
    void setContext(FileOperation operation, const std::filesystem::path& path);

private:
    int m_code;
    FileOperation m_operation = FileOperation::Read;
    std::filesystem::path m_path;
};

// A short diagnostic for an errno value: ENOENT "File not found", EACCES/EPERM/EROFS/EISDIR
// "File access denied", ENOSPC/EDQUOT "Disk full", ENOTDIR "Path not found", EFBIG "File too
// large" (also a write past the process's file size limit), EMFILE/ENFILE "Too many open files",
// anything else "I/O error N".
std::string fileErrorText(int errnoValue);

// Throws FileError for errnoValue, without context.
[[noreturn]] void throwFileError(int errnoValue);

// Runs body; a FileError leaving it without a path gets the operation and the path.
template <class F>
decltype(auto) withFileContext(FileOperation operation, const std::filesystem::path& path,
                               F&& body) {
    try {
        return std::forward<F>(body)();
    } catch (FileError& error) {
        error.setContext(operation, path);
        throw;
    }
}

} // namespace lexorin::core
