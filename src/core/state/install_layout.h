#pragma once

#include <filesystem>

namespace lexorin::core {

// Whether the program runs as an installed copy: one whose folder is the bin folder of an
// installation, told by a file that every installation puts at a fixed place relative to that
// folder (markerFromBin, e.g. "../share/metainfo/<id>.metainfo.xml"). The place is relative so
// that any prefix counts, the package's as well as the one the build was configured with. A
// copy of the executable in any other folder lacks the file and is not installed.
bool isInstalledProgramFolder(const std::filesystem::path& programFolder,
                              const std::filesystem::path& markerFromBin);

} // namespace lexorin::core
