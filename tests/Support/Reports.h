#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The crash-report event files (*.json) of a reports folder, as text; none
// when the folder does not exist.
std::vector<std::string> readReports(const std::filesystem::path& folder);

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
