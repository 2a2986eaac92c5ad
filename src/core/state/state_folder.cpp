#include "core/state/state_folder.h"

#include "core/files/file_descriptor.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lexorin::core {

namespace {

constexpr std::string_view kFolderName = "lexorin";
// The letters mkstemp fills the six X of a temporary name with.
constexpr std::size_t kTempSuffixLength = 6;
constexpr std::size_t kCopyBuffer = 1 << 16;
// A copied list gets the bits of a list the program creates: the source's bits could be those
// of read-only media, and the copy must stay writable.
constexpr mode_t kCopyMode = 0644;

// Removes a temporary file on every way out, unless it was kept.
class TempName {
public:
    explicit TempName(std::string path) : m_path(std::move(path)) {}
    TempName(const TempName&) = delete;
    TempName& operator=(const TempName&) = delete;
    ~TempName() {
        if (!m_kept)
            ::unlink(m_path.c_str());
    }
    void keep() noexcept { m_kept = true; }

private:
    std::string m_path;
    bool m_kept = false;
};

bool isTempChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool copyContent(int from, int to) {
    std::string buffer(kCopyBuffer, '\0');
    while (true) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            return true;
        if (!writeAll(to, buffer.data(), static_cast<std::size_t>(got)))
            return false;
    }
}

// Gives the finished temporary file the target's name, never replacing anything that took the
// name meanwhile.
bool placeWithoutReplacing(const std::string& temp, const std::filesystem::path& target,
                           TempName& tempName) {
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
        tempName.keep();
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;
    // A file system without a no-replace rename: a hard link fails just as well when the name is
    // taken; the temporary name then goes with tempName.
    return ::link(temp.c_str(), target.c_str()) == 0;
}

bool copyListFile(const std::filesystem::path& from, const std::filesystem::path& to,
                  std::string_view name) {
    const std::filesystem::path target = to / name;
    struct stat info {};
    if (::lstat(target.c_str(), &info) == 0 || errno != ENOENT)
        return false;

    // Opened without blocking, so that a FIFO under the name cannot hold up the start; only a
    // regular file is copied.
    const FileDescriptor source(
        ::open((from / name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!source || ::fstat(source.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;

    // The name of an interrupted save, so that a copy cut short is cleaned up by the next start.
    // Built by appending: GCC 12 warns falsely (-Wrestrict) about "." + std::string(name).
    std::string leaf = ".";
    leaf.append(name).append(".XXXXXX");
    std::string temp = (to / leaf).string();
    FileDescriptor copy(::mkostemp(temp.data(), O_CLOEXEC));
    if (!copy)
        return false;
    TempName tempName(temp);
    if (::fchmod(copy.get(), kCopyMode) != 0 || !copyContent(source.get(), copy.get()) ||
        ::fsync(copy.get()) != 0 || !copy.close())
        return false;
    return placeWithoutReplacing(temp, target, tempName);
}

} // namespace

StateFolder chooseStateFolder(const StateFolderPlace& place, const WritableCheck& writable) {
    if (!place.installed && writable(place.programFolder))
        return {place.programFolder, true};
    std::filesystem::path dataFolder;
    if (!place.dataHome.empty() && std::filesystem::path(place.dataHome).is_absolute())
        dataFolder = place.dataHome;
    else if (!place.home.empty())
        dataFolder = std::filesystem::path(place.home) / ".local" / "share";
    else
        return {place.programFolder, true};
    return {dataFolder / kFolderName, false};
}

bool isWritableFolder(const std::filesystem::path& folder) {
    std::error_code error;
    return std::filesystem::is_directory(folder, error) &&
           ::access(folder.c_str(), W_OK | X_OK) == 0;
}

std::vector<std::string> copyMissingListFiles(const std::filesystem::path& from,
                                              const std::filesystem::path& to) {
    std::vector<std::string> copied;
    for (const std::string_view name : kListFileNames)
        if (copyListFile(from, to, name))
            copied.emplace_back(name);
    return copied;
}

bool isInterruptedSaveName(std::string_view name) {
    // "." + state file name + "." + six letters or digits
    if (name.size() < 2 + kTempSuffixLength + 1 || name.front() != '.')
        return false;
    const std::string_view suffix = name.substr(name.size() - kTempSuffixLength);
    if (!std::all_of(suffix.begin(), suffix.end(), isTempChar))
        return false;
    name.remove_suffix(kTempSuffixLength);
    if (name.back() != '.')
        return false;
    const std::string_view stateName = name.substr(1, name.size() - 2);
    return std::find(kStateFileNames.begin(), kStateFileNames.end(), stateName) !=
           kStateFileNames.end();
}

std::vector<std::string> removeInterruptedSaves(const std::filesystem::path& folder) {
    std::vector<std::string> removed;
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr)
        return removed;
    const int folderFd = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (!isInterruptedSaveName(name))
            continue;
        // The entry itself is judged, never what a link points to; unlinkat never removes a
        // folder.
        struct stat info {};
        if (::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode))
            continue;
        if (::unlinkat(folderFd, entry->d_name, 0) == 0)
            removed.emplace_back(name);
    }
    ::closedir(listing);
    std::sort(removed.begin(), removed.end());
    return removed;
}

std::optional<FileDescriptor> lockStateFolder(const std::filesystem::path& folder) {
    // The folder itself is locked, so that no file is made for it and a copy that finds the
    // lock taken leaves the folder exactly as it was. The lock ends with the process, however
    // it ends: a copy that crashed never keeps its folder.
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd)
        return FileDescriptor(-1);
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            return std::nullopt;
        if (errno != EINTR)
            return FileDescriptor(-1);
    }
    return fd;
}

PreparedStateFolder prepareStateFolder(const StateFolderPlace& place,
                                       const WritableCheck& writable) {
    const StateFolder state = chooseStateFolder(place, writable);
    if (!state.isProgramFolder) {
        // The user's data folders are private: the new folder is the user's alone.
        std::error_code ignored;
        std::filesystem::create_directories(state.path.parent_path(), ignored);
        ::mkdir(state.path.c_str(), 0700);
    }
    std::optional<FileDescriptor> lock = lockStateFolder(state.path);
    if (!lock)
        return {state.path, false, FileDescriptor(-1)};
    removeInterruptedSaves(state.path);
    if (!state.isProgramFolder)
        copyMissingListFiles(place.programFolder, state.path);
    return {state.path, true, std::move(*lock)};
}

} // namespace lexorin::core
