#include "Simulation/Export/Minecraft/ThemeList.h"

#include "Util/Config.h"

#include <mutex>

namespace Simulation::Export::Minecraft {

namespace {

std::mutex themeListMutex;
std::vector<ThemeEntry> themeList;

} // namespace

std::vector<ThemeEntry> listThemes(const std::filesystem::path& themesFolder) {
    std::vector<ThemeEntry> found;
    for (const auto& entry : std::filesystem::directory_iterator(themesFolder)) {
        if (!entry.is_directory())
            continue;
        const std::string name = entry.path().filename().string();
        found.push_back({name, name == "default", entry.path()});
    }
    std::lock_guard lock(themeListMutex);
    themeList = found;
    return found;
}

std::vector<ThemeEntry> listThemes() {
    return listThemes(Util::Config::assetsPath() / "export" / "minecraft");
}

} // namespace Simulation::Export::Minecraft
