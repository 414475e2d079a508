#pragma once

#include "Games/Components/CampaignData/SidebarConfig.h"

#include <filesystem>
#include <set>
#include <string>

namespace Util::Serialisation {
class FileStream;
}

namespace Games::Components::CampaignData {

// What the player has achieved in the campaign; a plain value, copied whole
// for each save.
struct Progress {
    // The state before any progress file: nothing completed, and of the
    // sidebar only the settings, lighting, basic edit tools and views.
    static Progress fresh();

    std::set<std::string> scenariosCompleted;
    ButtonStates buttonStates;

    bool operator==(const Progress&) const = default;
};

// "campaign.sav": one uncompressed compound holding "scenariosCompleted"
// (strings) and "sidebarConfig". Throws the program's ParseError or
// FileNotLoadable, or the standard conversion errors of a button name, when
// the file is missing or damaged.
Progress readProgress(const std::filesystem::path& file);
Progress readProgress(Util::Serialisation::FileStream& stream);
// Replaces the file whole or not at all.
void writeProgress(const Progress& progress, const std::filesystem::path& file);

} // namespace Games::Components::CampaignData
