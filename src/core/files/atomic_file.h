#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace lexorin::core {

// Writes a file so that a failure or a crash never leaves it half written: the content goes to
// a temporary file in the target's folder, is flushed to disk and then renamed over the target.
// On failure the temporary file is removed, the target keeps its old content and FileError is
// thrown. An existing target that the user may not write is refused with "File access denied"
// (as writing it in place would be), and so is one that is not a regular file (a folder, a
// device, a FIFO). The new file keeps the old file's permission bits, and its owner and group
// where the process may set them. A symbolic link is followed, also when its file does not
// exist yet: the link stays and the file is written where it points. Replacing the file breaks
// hard links to it. Only where no file can be created in the target's folder while the target
// itself may be written is the target written in place, which is not atomic.
// `produce` is called with a sink; it may call the sink any number of times.
using ByteSink = std::function<void(std::string_view)>;
void writeFileAtomically(const std::filesystem::path& target,
                         const std::function<void(const ByteSink&)>& produce);
// The same for a producer that may find part-way that it must start over: calling `startOver`
// throws away everything given to the sink so far.
using StartOver = std::function<void()>;
void writeFileAtomically(const std::filesystem::path& target,
                         const std::function<void(const ByteSink&, const StartOver&)>& produce);

// Renames a file (of any kind) to `to`, replacing a file already there. Throws FileError.
void renameFile(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace lexorin::core
