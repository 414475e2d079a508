#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The crash-report event files (*.json) of a reports folder, as text; none
// when the folder does not exist.
std::vector<std::string> readReports(const std::filesystem::path& folder);

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// How many times the part appears in the text, counting from each start.
inline size_t countOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}
