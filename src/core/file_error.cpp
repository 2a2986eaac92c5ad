/*
 * Turns an errno value into the text the user sees and throws it as a FileError that keeps the
 * code.
 */
#include "file_error.h"

#include <cerrno>

namespace lexorin::core {

std::string fileErrorText(int errnoValue) {
    switch (errnoValue) {
    case ENOENT:
        return "File not found";
    case EACCES:
    case EPERM:
    case EROFS:
    // A folder where a file was expected shows as denied access.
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
        // Unlisted codes keep their number, so 5 gives "I/O error 5".
        return "I/O error " + std::to_string(errnoValue);
    }
}

void throwFileError(int errnoValue) {
    throw FileError(errnoValue, fileErrorText(errnoValue));
}

} // namespace lexorin::core
