/*
 * Finds read-only data by trying a relative path in each folder of one shared list, where the
 * earliest folder wins. The list is built on first use and can then grow through addDirectory. The
 * public functions reach it under folderMutex, which is not recursive.
 */
#include "Platform/Kit/Assets.h"

#include <mutex>
#include <stdexcept>
#include <system_error>

#include <unistd.h>

namespace Kit::Assets {

namespace {

std::filesystem::path executableFolder() {
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    // When the link cannot be read, the working directory stands in for the executable's folder.
    return error ? std::filesystem::current_path() : exe.parent_path();
}

std::vector<std::filesystem::path>& directories() {
    static std::vector<std::filesystem::path> folders = [] {
        std::vector<std::filesystem::path> result;
        std::error_code error;
        const auto beside = executableFolder() / "assets";
        if (std::filesystem::is_directory(beside, error))
            result.push_back(beside);
#ifdef DURNHOLT_SOURCE_ASSETS
        const std::filesystem::path source = DURNHOLT_SOURCE_ASSETS;
        // The empty test must come first, since front needs an element; equivalent then keeps one
        // folder from being listed twice under two spellings.
        if (std::filesystem::is_directory(source, error) &&
            (result.empty() || !std::filesystem::equivalent(result.front(), source, error)))
            result.push_back(source);
#endif
        return result;
    }();
    return folders;
}

std::mutex& folderMutex() {
    static std::mutex mutex;
    return mutex;
}

} // namespace

const std::vector<std::filesystem::path>& getDirectories() {
    std::lock_guard lock(folderMutex());
    return directories();
}

void addDirectory(const std::filesystem::path& folder) {
    std::lock_guard lock(folderMutex());
    // Added at the end, so files in the folders already listed keep precedence.
    directories().push_back(folder);
}

std::optional<std::filesystem::path> find(const std::filesystem::path& relative) {
    std::lock_guard lock(folderMutex());
    std::error_code error;
    for (const auto& folder : directories()) {
        // Joining an absolute path replaces the folder, so an absolute path that exists is
        // returned as it is.
        auto candidate = folder / relative;
        if (std::filesystem::exists(candidate, error))
            return candidate;
    }
    return std::nullopt;
}

std::filesystem::path getPath(const std::filesystem::path& relative) {
    // find takes the lock itself, so it must not be held here.
    if (auto found = find(relative))
        return *found;
    throw std::runtime_error("asset not found: " + relative.string());
}

std::filesystem::path primaryDirectory() {
    std::lock_guard lock(folderMutex());
    return directories().empty() ? std::filesystem::path("assets") : directories().front();
}

} // namespace Kit::Assets
