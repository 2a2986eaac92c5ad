#include "core/files/file_error.h"

#include <cerrno>

namespace lexorin::core {

std::string fileErrorText(int errnoValue) {
    switch (errnoValue) {
    case ENOENT:
        return "File not found";
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return "File access denied";
    case ENOSPC:
    case EDQUOT:
        return "Disk full";
    case ENOTDIR:
        return "Path not found";
    case EFBIG:
        return "File too large";
    case EMFILE:
    case ENFILE:
        return "Too many open files";
    default:
        return "I/O error " + std::to_string(errnoValue);
    }
}

FileError::FileError(int code) : std::runtime_error(fileErrorText(code)), m_code(code) {}

FileError::FileError(int code, FileOperation operation, const std::filesystem::path& path)
    : FileError(code) {
    setContext(operation, path);
}

void FileError::setContext(FileOperation operation, const std::filesystem::path& path) {
    if (!m_path.empty() || path.empty())
        return;
    m_operation = operation;
    // The full path the user can find the file by; a path that cannot be made absolute (no
    // current folder) is kept as given.
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(path, error);
    m_path = error ? path : full.lexically_normal();
}

void throwFileError(int errnoValue) {
    throw FileError(errnoValue);
}

} // namespace lexorin::core
