#pragma once
// What the fuzz targets that read files share: a private folder for those files, made once and
// removed when the target ends, and a check that ends the run on a broken rule.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace lexorin::fuzz {

inline void check(bool condition, const char* rule) {
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", rule);
        std::abort();
    }
}

// In memory (/dev/shm) where the system has it: every run writes its files, and a disk would
// make the runs wait for them. (Never destroyed, so that the removal at exit still has it.)
inline const std::filesystem::path& scratchFolder() {
    static const std::filesystem::path* const folder = [] {
        std::error_code error;
        const std::filesystem::path memory = "/dev/shm";
        const std::filesystem::path parent = std::filesystem::is_directory(memory, error)
                                                 ? memory
                                                 : std::filesystem::temp_directory_path();
        std::string pattern = (parent / "lexorin-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        auto* made = new std::filesystem::path(pattern);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(scratchFolder(), ignored);
        });
        return made;
    }();
    return *folder;
}

// A file of the scratch folder holding exactly bytes.
inline std::filesystem::path scratchFile(std::string_view name, std::string_view bytes) {
    const std::filesystem::path file = scratchFolder() / name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
        std::abort();
    return file;
}

} // namespace lexorin::fuzz
