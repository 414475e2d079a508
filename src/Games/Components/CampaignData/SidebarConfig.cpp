/*
 * Converts the map of button states to nested tags and back, and supplies a full table with each
 * button enabled. Both directions use the button id in decimal as the tag's name and a byte as its
 * state.
 */
#include "Games/Components/CampaignData/SidebarConfig.h"

#include "Util/Serialisation/NBT/Cast.h"

#include <string>

namespace Games::Components::CampaignData {

namespace NBT = Util::Serialisation::NBT;

namespace {
// Ids run from 0 to 50. A button added to the sidebar needs this raised, or allButtonsEnabled
// would leave it out.
constexpr std::int32_t buttonCount = 51;
} // namespace

std::unique_ptr<NBT::TagCompound> makeSidebarConfigTag() { return std::make_unique<NBT::TagCompound>("sidebarConfig"); }

std::unique_ptr<NBT::TagCompound> makeButtonStatesTag() { return std::make_unique<NBT::TagCompound>("buttonStates"); }

std::unique_ptr<NBT::TagCompound> writeSidebarConfig(const ButtonStates& states) {
    auto config = makeSidebarConfigTag();
    auto buttons = makeButtonStatesTag();
    // Button 12 enabled becomes a byte tag named "12" with value 1; disabled, its value is 0.
    for (const auto& [id, enabled] : states)
        buttons->children.push_back(std::make_unique<NBT::TagByte>(std::to_string(id), std::int8_t(enabled ? 1 : 0)));
    config->children.push_back(std::move(buttons));
    return config;
}

ButtonStates readSidebarConfig(const NBT::TagCompound& sidebarConfig) {
    ButtonStates states;
    for (const auto& child : sidebarConfig.children) {
        if (child->name != "buttonStates")
            continue;
        for (const auto& button : NBT::cast<NBT::TagCompound>(*child).children) {
            const auto value = NBT::cast<NBT::TagByte>(*button).value;
            // Any byte other than 0 counts as enabled.
            states[std::stoi(button->name)] = value != 0;
        }
    }
    return states;
}

ButtonStates allButtonsEnabled() {
    ButtonStates states;
    for (std::int32_t id = 0; id < buttonCount; ++id)
        states.emplace(id, true);
    return states;
}

} // namespace Games::Components::CampaignData
