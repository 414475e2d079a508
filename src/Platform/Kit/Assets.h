#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace Kit::Assets {

// The asset folders, searched in order. By default: "assets" beside the
// executable, then the source tree's assets (for tests and tools).
const std::vector<std::filesystem::path>& getDirectories();
void addDirectory(const std::filesystem::path& folder);

// The first asset folder's path of a relative path that exists in it.
std::optional<std::filesystem::path> find(const std::filesystem::path& relative);
// As find, but throws std::runtime_error naming the path when it is missing.
std::filesystem::path getPath(const std::filesystem::path& relative);
// The first asset folder (where the game's read-only data lives).
std::filesystem::path primaryDirectory();

} // namespace Kit::Assets
