/*
 * Reads each .json entry lying directly in a folder into a string of its own; the order is the
 * directory iteration's, so callers must not rely on it.
 */
#include "Support/Reports.h"

#include <fstream>
#include <sstream>

std::vector<std::string> readReports(const std::filesystem::path& folder) {
    std::vector<std::string> reports;
    if (!std::filesystem::exists(folder))
        return reports;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".json")
            continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        reports.push_back(text.str());
    }
    return reports;
}
