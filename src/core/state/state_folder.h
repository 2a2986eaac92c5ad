#pragma once

// core/state: where the program's state lives and what it holds. The state folder and its lock
// (this header), the state files written whole (state_file.h), the settings and window records
// of data.dat and position.dat, dir.dat, the placement of a remembered window, the layout
// arithmetic of the pages, and the rules of the delays and their texts.

#include "core/files/file_descriptor.h"

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lexorin::core {

// The folder that holds the program's state files, and what a start does to it.
//
// The program's own folder holds the state, so that a copy of the executable in a folder is a
// portable copy with its own state. When that folder cannot be written (an installed copy, or a
// portable copy on read-only media), the state lives in "lexorin" under the user's data folder
// instead; a portable copy then starts from the lists it carries, copied in once.

// The state files, as named in the state folder: the five the program has always kept, and the
// spoken sides (speech_choices.h).
inline constexpr std::array<std::string_view, 6> kStateFileNames = {
    "study", "learnt", "data.dat", "position.dat", "dir.dat", "speech"};
// The two list files among them.
inline constexpr std::array<std::string_view, 2> kListFileNames = {"study", "learnt"};

// What the choice of the state folder depends on: the program's folder and the environment's
// $XDG_DATA_HOME and $HOME (empty when unset).
struct StateFolderPlace {
    std::filesystem::path programFolder;
    std::string dataHome;
    std::string home;
    // An installed copy keeps its state in the user's data folder always, even when it may
    // write its own folder (root may write /usr/bin).
    bool installed = false;
};

struct StateFolder {
    std::filesystem::path path;
    // False when the state lives in the user's data folder instead of the program's folder.
    bool isProgramFolder = true;
};

// Whether the process may create and replace files in a folder.
using WritableCheck = std::function<bool(const std::filesystem::path&)>;

// The program's folder when the copy is not installed and `writable` says the folder can be
// written. Otherwise "lexorin" in the user's data folder: $XDG_DATA_HOME when it is an absolute
// path (a relative one is invalid and ignored), else $HOME/.local/share. With neither, the
// program's folder all the same.
StateFolder chooseStateFolder(const StateFolderPlace& place, const WritableCheck& writable);

// Whether folder is a folder in which this process may create and remove files (permission bits
// and read-only mounts, as the system judges them for this process).
bool isWritableFolder(const std::filesystem::path& folder);

// Copies each list file of `from` that `to` lacks into `to`; returns the names copied. A name
// that `to` already holds in any form (a file, a folder, a link, even a dangling one) is never
// replaced, and only regular files are copied. A copy that fails is skipped silently and leaves
// no partial file behind.
std::vector<std::string> copyMissingListFiles(const std::filesystem::path& from,
                                              const std::filesystem::path& to);

// Whether name is that of a temporary file left by an interrupted save of a state file: "."
// followed by a state file's name, "." and exactly six letters or digits.
bool isInterruptedSaveName(std::string_view name);

// Removes from folder the regular files whose names isInterruptedSaveName accepts, and nothing
// else (no folder, no symbolic link, nothing below the folder); returns the names removed.
// Failures are ignored. Only the copy that holds the folder's lock may call this: another
// copy's save could be under way.
std::vector<std::string> removeInterruptedSaves(const std::filesystem::path& folder);

// The state folder as a start found it. Two copies of the program that share a state folder
// would delete each other's saves in progress and overwrite each other's state, and the
// single-copy lock cannot see a copy of another desktop session (another runtime folder): so
// the copy that uses a state folder holds a lock on the folder itself for as long as it runs.
struct PreparedStateFolder {
    std::filesystem::path path;
    // False when a live copy of the program holds the folder: nothing was done to it then, and
    // this copy must neither read nor write state there.
    bool taken = false;
    // Holds the folder's lock while it is open (empty when the folder's file system offers no
    // lock: the folder is then used without one).
    FileDescriptor lock{-1};
};

// Takes the lock on a state folder: the folder opened and locked for this process alone, or
// an empty descriptor when its file system offers no lock. Returns nullopt when another open
// description of it holds the lock (another copy of the program, in any session).
std::optional<FileDescriptor> lockStateFolder(const std::filesystem::path& folder);

// The start of the copy that holds the single-copy lock: chooses the state folder, creates it
// when it is the data folder and takes its lock; only then, as the folder's holder, fills in the
// lists it lacks from the program's folder and removes the leftovers of interrupted saves.
// Never throws; a step that fails leaves the rest to the reads and writes that follow, which
// report what matters.
PreparedStateFolder prepareStateFolder(const StateFolderPlace& place,
                                       const WritableCheck& writable = isWritableFolder);

} // namespace lexorin::core
