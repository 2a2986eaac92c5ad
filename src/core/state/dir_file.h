#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace lexorin::core {

// The two folders remembered for the dictionary commands, kept in dir.dat: LoadDir on the
// first line, SaveDir on the second. Both are UTF-8 paths here; either may be empty.
struct RememberedFolders {
    std::string LoadDir;
    std::string SaveDir;

    bool operator==(const RememberedFolders&) const = default;
};

// Reading takes the lines as the dictionary format does: LF ends a line, a CR right before it
// belongs to the line end, any other CR is dropped, a Ctrl+Z as the file's last byte is no
// text; a missing second line reads as empty and lines after the second are ignored. The
// encoding is told as for dictionaries (a byte-order mark, or valid UTF-8 holding a multi-byte
// sequence, means UTF-8, anything else Windows-1251), judged on the two lines read.
RememberedFolders parseDirFile(std::string_view bytes);

// Each folder followed by CR LF, in Windows-1251 when both fit it and cannot be mistaken for
// UTF-8 when read back, otherwise in UTF-8 after a byte-order mark. A folder whose path holds
// a CR or LF cannot stand on one line; it is written as an empty line, so that it is not
// remembered, rather than splitting into lines that would be read back as other folders.
std::string dirFileBytes(const RememberedFolders& folders);

// How much of dir.dat is read at the most: far more than two of the longest paths the system
// accepts, in any encoding, so that only a damaged file comes near it; reading stops there
// instead of taking in a huge file.
inline constexpr std::size_t kDirFileReadLimit = 64 * 1024;

// The folders in the file; both empty when the file is missing or unreadable (see
// state_file.h). A line longer than any path can be is not read and counts as empty.
RememberedFolders readDirFile(const std::filesystem::path& file);

// Creates or replaces the file (see state_file.h for what a failure leaves). Throws FileError.
void writeDirFile(const std::filesystem::path& file, const RememberedFolders& folders);

} // namespace lexorin::core
