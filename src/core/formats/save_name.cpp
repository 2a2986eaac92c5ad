/*
 * Proposes a save name "Словарь" plus n plus ".txt" by trying n = 1, 2, … until one is free,
 * judged either by a caller's test or by whether the folder already holds an entry of that name.
 */
#include "core/formats/save_name.h"

#include <cstdint>
#include <system_error>

namespace lexorin::core {

std::string proposedSaveName(const std::function<bool(std::string_view name)>& taken) {
    for (std::uint64_t n = 1;; ++n) {
        std::string name = "Словарь" + std::to_string(n) + ".txt";
        if (!taken(name))
            return name;
    }
}

std::string proposedSaveName(const std::filesystem::path& folder) {
    return proposedSaveName([&folder](std::string_view name) {
        std::error_code error;
        const auto status = std::filesystem::symlink_status(folder / name, error);
        return !error && std::filesystem::exists(status);
    });
}

} // namespace lexorin::core
