#include "Platform/CrashReports/Anonymise.h"

#include <algorithm>

namespace CrashReports {

namespace {

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty())
        return;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// "/a/b/" for "/a/b" and "/a/b/"; empty for an empty or root path, which
// would match everything.
std::string folderPrefix(const std::filesystem::path& folder) {
    std::string prefix = folder.lexically_normal().string();
    while (!prefix.empty() && prefix.back() == '/')
        prefix.pop_back();
    return prefix.empty() ? prefix : prefix + "/";
}

} // namespace

std::string anonymise(std::string text, const Options& options) {
    std::vector<std::string> roots;
    for (const auto& root : options.relativeRoots)
        if (auto prefix = folderPrefix(root); !prefix.empty())
            roots.push_back(std::move(prefix));
    std::sort(roots.begin(), roots.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
    for (const auto& root : roots)
        replaceAll(text, root, "");
    if (auto home = folderPrefix(options.homeFolder); !home.empty()) {
        replaceAll(text, home, "~/");
        // The home folder itself, as a whole JSON string.
        home.back() = '"';
        replaceAll(text, home, "~\"");
    }
    return text;
}

} // namespace CrashReports
