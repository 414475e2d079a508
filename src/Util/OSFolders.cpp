#include "Util/Assert.h"
#include "Util/OS.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

namespace Util::OS {

namespace {

// The base of per-user data as the XDG base-directory rules give it; a
// relative XDG_DATA_HOME is to be ignored.
std::optional<std::filesystem::path> dataHome() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        std::filesystem::path folder(xdg);
        if (folder.is_absolute())
            return folder;
    }
    const auto home = homeFolder();
    if (home.is_absolute())
        return home / ".local" / "share";
    return std::nullopt;
}

} // namespace

std::filesystem::path programFolder() {
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : executable.parent_path();
}

std::filesystem::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return {};
}

std::filesystem::path userDataFolder(const std::string& name) {
    const auto base = dataHome();
    if (!base) {
        DH_ASSERT(false, "could not get writeable directory");
        std::error_code error;
        return std::filesystem::current_path(error);
    }
    auto folder = *base / name;
    // A folder that cannot be made is told to the player by the
    // configuration's construction, which checks it again.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

} // namespace Util::OS
