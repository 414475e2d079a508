/*
 * Makes the starting progress and converts progress to and from its tag file. Reading walks the
 * children of the single root compound and fills the matching field; writing builds the same two
 * children and saves them under a new root. The sidebar part is left to the sidebar functions in
 * both directions.
 */
#include "Games/Components/CampaignData/Progress.h"

#include "Games/Components/GameUI/SidebarButton.h"
#include "Util/Serialisation/FileStream.h"
#include "Util/Serialisation/NBT/Cast.h"
#include "Util/Serialisation/NBT/Lists.h"
#include "Util/Serialisation/NBT/Parser.h"

#include <vector>

namespace Games::Components::CampaignData {

namespace NBT = Util::Serialisation::NBT;

namespace {

using GameUI::SidebarButton;

// The buttons open to a player who has won nothing yet.
constexpr SidebarButton firstButtons[] = {
    SidebarButton::SETTINGS,    SidebarButton::SETTINGS_LIGHTING, SidebarButton::EDIT,
    SidebarButton::EDIT_TYPES,  SidebarButton::EDIT_SINE,         SidebarButton::EDIT_LINEAR,
    SidebarButton::EDIT_FLAT,   SidebarButton::EDIT_RANDOM,       SidebarButton::EDIT_MATERIAL,
    SidebarButton::EDIT_DIRT,   SidebarButton::VIEW_LAYERS,       SidebarButton::VIEW_NORMAL,
};

// Each element must be a string tag. An id listed twice ends up in the set once.
std::set<std::string> readCompleted(const NBT::Tag& tag) {
    std::set<std::string> completed;
    for (const auto& element : NBT::cast<NBT::TagList>(tag).children)
        completed.insert(NBT::cast<NBT::TagString>(*element).value);
    return completed;
}

} // namespace

Progress Progress::fresh() {
    Progress progress;
    // Starting from the full table gives every known button an entry; all are then switched off
    // before the first ones are opened. A button that is off is thus present as false, not absent.
    progress.buttonStates = allButtonsEnabled();
    for (auto& [id, enabled] : progress.buttonStates)
        enabled = false;
    for (SidebarButton button : firstButtons)
        progress.buttonStates[static_cast<std::int32_t>(button)] = true;
    return progress;
}

Progress readProgress(const std::filesystem::path& file) {
    Util::Serialisation::FileStream stream(file);
    return readProgress(stream);
}

Progress readProgress(Util::Serialisation::FileStream& stream) {
    const auto tags = NBT::Parser().readTags(stream);
    // An empty file and one with several root tags are both refused.
    if (tags.size() != 1)
        throw ParseError("should be exactly one tag in root");
    // This starts empty, not from fresh(): a file without "sidebarConfig" yields no button
    // entries, not the first buttons.
    Progress progress;
    // Children with other names are skipped and so are not written by the next save. If a name
    // occurs twice, the later child replaces the earlier one.
    for (const auto& child : NBT::cast<NBT::TagCompound>(*tags.front()).children) {
        if (child->name == "scenariosCompleted")
            progress.scenariosCompleted = readCompleted(*child);
        else if (child->name == "sidebarConfig")
            progress.buttonStates = readSidebarConfig(NBT::cast<NBT::TagCompound>(*child));
    }
    return progress;
}

// Both containers are sorted, so equal progress gives its entries in the same order each time.
void writeProgress(const Progress& progress, const std::filesystem::path& file) {
    std::vector<NBT::TagPtr> children;
    children.push_back(NBT::fromStrings({progress.scenariosCompleted.begin(), progress.scenariosCompleted.end()},
                                        "scenariosCompleted"));
    children.push_back(writeSidebarConfig(progress.buttonStates));
    NBT::TagCompound("root", std::move(children)).saveFile(file);
}

} // namespace Games::Components::CampaignData
