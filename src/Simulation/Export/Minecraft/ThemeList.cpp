/*
 * Lists the folders directly inside a themes folder without opening them, so a folder is listed
 * whether or not it holds a readable theme.
 */
#include "Simulation/Export/Minecraft/ThemeList.h"

#include "Util/Config.h"

namespace Simulation::Export::Minecraft {

std::vector<ThemeEntry> listThemes(const std::filesystem::path& themesFolder) {
    std::vector<ThemeEntry> found;
    for (const auto& entry : std::filesystem::directory_iterator(themesFolder)) {
        // Follows symbolic links, so a link to a folder counts as one.
        if (!entry.is_directory())
            continue;
        const std::string name = entry.path().filename().string();
        found.push_back({name, name == "default", entry.path()});
    }
    return found;
}

std::vector<ThemeEntry> listThemes() {
    return listThemes(Util::Config::assetsPath() / "export" / "minecraft");
}

} // namespace Simulation::Export::Minecraft
