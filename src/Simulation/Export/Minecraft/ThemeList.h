#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Simulation::Export::Minecraft {

struct ThemeEntry {
    std::string name;
    bool builtIn = false;
    std::filesystem::path path;
};

// The theme folders under the asset folder's "export/minecraft", in walk
// order; "default" is built in. Walk errors leave as filesystem errors. The
// list is made afresh on every call: the export screen lists it when it
// opens and the exporter again when it runs, so a theme added or removed in
// between is seen by both.
std::vector<ThemeEntry> listThemes();
// The same for any folder of themes.
std::vector<ThemeEntry> listThemes(const std::filesystem::path& themesFolder);

} // namespace Simulation::Export::Minecraft
