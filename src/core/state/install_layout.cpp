/*
 * Decides whether the program is installed by checking that the relative marker path, joined to
 * the program folder, names an existing regular file; stat follows links.
 */
#include "core/state/install_layout.h"

#include <sys/stat.h>

namespace lexorin::core {

bool isInstalledProgramFolder(const std::filesystem::path& programFolder,
                              const std::filesystem::path& markerFromBin) {
    if (programFolder.empty() || markerFromBin.empty() || !markerFromBin.is_relative())
        return false;
    struct stat info {};
    return ::stat((programFolder / markerFromBin).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace lexorin::core
