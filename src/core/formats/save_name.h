#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace lexorin::core {

// The name the save dialog proposes: "Словарь" followed by n and ".txt" for the first
// n = 1, 2, ... whose name is free. The name has no folder part.

// taken(name) tells whether the name is already in use; it must answer false for some name.
std::string proposedSaveName(const std::function<bool(std::string_view name)>& taken);

// A name is taken when the folder holds any entry of that name: a file, a folder or a link
// (even one that leads nowhere, since saving would write through it). A name whose presence
// cannot be checked is taken as free; saving to it then reports the real failure.
std::string proposedSaveName(const std::filesystem::path& folder);

} // namespace lexorin::core
