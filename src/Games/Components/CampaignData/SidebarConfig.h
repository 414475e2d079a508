#pragma once

#include "Util/Serialisation/NBT/Tags.h"

#include <cstdint>
#include <map>
#include <memory>

namespace Games::Components::CampaignData {

// Sidebar button id (a GameUI::SidebarButton value, 0 to 50) to whether the
// player may use it. Ids outside the table are kept as they were read, so a
// newer game's buttons survive a round trip through this one.
using ButtonStates = std::map<std::int32_t, bool>;

std::unique_ptr<Util::Serialisation::NBT::TagCompound> makeSidebarConfigTag();
std::unique_ptr<Util::Serialisation::NBT::TagCompound> makeButtonStatesTag();

// "sidebarConfig" holding "buttonStates": one byte tag per entry, named by the
// id in decimal, in ascending id order.
std::unique_ptr<Util::Serialisation::NBT::TagCompound> writeSidebarConfig(const ButtonStates& states);
// Every "buttonStates" child is read into one map, later entries winning.
// ParseError for a child of the wrong type; std::invalid_argument or
// std::out_of_range for a name that is no 32-bit number.
ButtonStates readSidebarConfig(const Util::Serialisation::NBT::TagCompound& sidebarConfig);

ButtonStates allButtonsEnabled();

} // namespace Games::Components::CampaignData
