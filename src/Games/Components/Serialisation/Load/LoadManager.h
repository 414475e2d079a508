#pragma once

#include "Games/Components/Component.h"
#include "Games/Components/Serialisation/Load/GUIData.h"
#include "Util/ObjectRegistry.h"
#include "Util/Signal.h"

#include <filesystem>
#include <string>

namespace Games {
class Controller;
}

namespace Games::Components::Serialisation::Load {

// Fills a save list with the ".dhs" files of one folder, describes the save
// the player selects and loads the one the player confirms into the main
// play mode. Listing opens no file; only a selection reads one's header.
class LoadManager : public Games::Components::Component, public Util::Listener {
public:
    LoadManager(Util::ObjectRegistry& registry, GUIData& data, std::filesystem::path folder);

    void refresh();
    Xaml::Ptr<GUIData::Collection> listSaves();
    void select(const std::filesystem::path& path);
    Xaml::Ptr<SavefileGUIData> makeEntry(const std::filesystem::path& path);
    // Switches to the main play mode with the save's world, or leaves the
    // player on the page with the reason on the selected entry.
    void load(const std::filesystem::path& path);
    std::string titleOf(const std::filesystem::path& path) const;

    // In the local time zone, "2026-12-13 23:05:00".
    static std::string formatTimestamp(std::filesystem::file_time_type time);
    // The world's extent, "524km x 262km" for 8192 by 4096 units.
    static std::string formatSize(glm::ivec2 dimensions);

    // The samples list shows its files under translated names.
    bool translateTitles = false;

private:
    GUIData& data;
    Util::ObjectRegistry& registry;
    Games::Controller& controller;
    std::filesystem::path folder;
};

} // namespace Games::Components::Serialisation::Load
