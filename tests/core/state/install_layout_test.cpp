/*
 * Tests isInstalledProgramFolder by building a folder tree under a temporary prefix for each case
 * and asking whether the program folder counts as installed. In these cases the answer is true
 * exactly when the marker path, taken from the program folder, reaches an existing regular file.
 * An empty or absolute marker path gives false.
 */
#include "core/state/install_layout.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <ostream>

namespace lexorin::core {
namespace {

using testing::TempDir;
using testing::writeFile;
namespace fs = std::filesystem;

// From prefix/bin or prefix/opt this path leads to the file that kInstalledMarker places under the
// prefix; from prefix/bin/copy it ends one level too deep and finds nothing.
constexpr const char* kMarker = "../share/metainfo/org.example.Lexorin.metainfo.xml";

// A folder tree under a prefix: what lies where, and the folder the program runs from.
struct LayoutCase {
    const char* name;
    const char* programFolder; // relative to the prefix
    const char* markerFile;    // relative to the prefix; null: none
    bool markerIsFolder;
    const char* markerFromBin;
    bool installed;
};

std::ostream& operator<<(std::ostream& out, const LayoutCase& c) {
    return out << c.name;
}

class InstalledProgramFolder : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(InstalledProgramFolder, FindsTheMarkerBesideTheBinFolderOnly) {
    const LayoutCase& c = GetParam();
    TempDir prefix;
    fs::create_directories(prefix / c.programFolder);
    if (c.markerFile != nullptr) {
        const fs::path marker = prefix / c.markerFile;
        // For the folder case the marker path itself becomes a directory; otherwise only its
        // parents are made, and the file is written next.
        fs::create_directories(c.markerIsFolder ? marker : marker.parent_path());
        if (!c.markerIsFolder)
            writeFile(marker, "<component/>");
    }
    EXPECT_EQ(isInstalledProgramFolder(prefix / c.programFolder, c.markerFromBin), c.installed);
}

constexpr const char* kInstalledMarker = "share/metainfo/org.example.Lexorin.metainfo.xml";

INSTANTIATE_TEST_SUITE_P(
    Cases, InstalledProgramFolder,
    ::testing::Values(
        LayoutCase{"installed", "bin", kInstalledMarker, false, kMarker, true},
        LayoutCase{"portable copy", "bin", nullptr, false, kMarker, false},
        LayoutCase{"copy in another folder of the prefix", "opt", kInstalledMarker, false, kMarker,
                   true},
        LayoutCase{"copy one level deeper", "bin/copy", kInstalledMarker, false, kMarker, false},
        LayoutCase{"a folder in the marker's place", "bin", kInstalledMarker, true, kMarker, false},
        LayoutCase{"no marker configured", "bin", kInstalledMarker, false, "", false}),
    [](const auto& info) {
        std::string name = info.param.name;
        // Parameterised test names may hold only letters, digits and underscores, so spaces and
        // the apostrophe in the case names become '_'.
        std::replace_if(
            name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
        return name;
    });

TEST(InstalledProgramFolder, AbsoluteMarkerIsRefused) {
    TempDir prefix;
    writeFile(prefix / "marker", "");
    EXPECT_FALSE(isInstalledProgramFolder(prefix.path(), prefix / "marker"));
}

} // namespace
} // namespace lexorin::core
