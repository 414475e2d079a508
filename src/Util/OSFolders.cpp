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
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        if (const passwd* entry = getpwuid(getuid()))
            home = entry->pw_dir;
    }
    if (home && *home && std::filesystem::path(home).is_absolute())
        return std::filesystem::path(home) / ".local" / "share";
    return std::nullopt;
}

} // namespace

std::filesystem::path userDataFolder(const std::string& name) {
    const auto base = dataHome();
    if (!base) {
        DH_ASSERT(false, "could not get writeable directory");
        std::error_code error;
        return std::filesystem::current_path(error);
    }
    auto folder = *base / name;
    // A folder that cannot be made shows up as a failure of the first write.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

} // namespace Util::OS
