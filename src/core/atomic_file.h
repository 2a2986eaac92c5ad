#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace lexorin::core {

// Writes a file so that a failure or a crash never leaves it half written: the content goes to
// a temporary file in the target's folder, is flushed to disk and then renamed over the target.
// On failure the temporary file is removed, the target keeps its old content and FileError is
// thrown. An existing target that the user may not write is refused with "File access denied"
// (as writing it in place would be), and the new file keeps the old file's permission bits.
// `produce` is called with a sink; it may call the sink any number of times.
using ByteSink = std::function<void(std::string_view)>;
void writeFileAtomically(const std::filesystem::path& target,
                         const std::function<void(const ByteSink&)>& produce);

} // namespace lexorin::core
