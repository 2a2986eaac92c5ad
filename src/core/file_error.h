#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace lexorin::core {

// An input/output failure. what() is the platform text the user sees in the error box
// ("File not found", "File access denied", "Disk full", ...); code() is the errno behind it.
class FileError : public std::runtime_error {
public:
    FileError(int code, const std::string& text) : std::runtime_error(text), m_code(code) {}
    int code() const noexcept { return m_code; }

private:
    int m_code;
};

// The user-facing text for an errno value: ENOENT "File not found", EACCES/EPERM/EROFS/EISDIR
// "File access denied", ENOSPC/EDQUOT "Disk full", ENOTDIR "Path not found", EFBIG "File too
// large" (also a write past the process's file size limit), EMFILE/ENFILE "Too many open files",
// anything else "I/O error N".
std::string fileErrorText(int errnoValue);

// Throws FileError for errnoValue.
[[noreturn]] void throwFileError(int errnoValue);

} // namespace lexorin::core
