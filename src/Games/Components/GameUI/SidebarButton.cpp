/*
 * Maps a sidebar button's number to its spelled name through a fixed table indexed by enumerator
 * value, so a string out of place would rename buttons for anyone who reads or writes by name.
 */
#include "Games/Components/GameUI/SidebarButton.h"

#include <array>

namespace Games::Components::GameUI {

namespace {

// Index = value.
constexpr std::array<const char*, 51> names = {
    "UNUSED1",          "UNUSED2",         "UNUSED3",           "BUILD",
    "BUILD_SETTLEMENT", "BUILD_FARM",      "BUILD_LUMBERJACK",  "BUILD_ROAD",
    "BUILD_STABLE",     "BUILD_MINE",      "BUILD_QUARRY",      "BUILD_PORT",
    "IO",               "SAVE",            "LOAD",              "EXPORT",
    "EXPORT_HEIGHTMAP", "EXPORT_IMAGE",    "EXPORT_MINECRAFT",  "SETTINGS",
    "SETTINGS_RAINFALL", "SETTINGS_LIGHTING", "SETTINGS_TEMPERATURE", "SETTINGS_GROUNDWATER",
    "EDIT",             "EDIT_TYPES",      "EDIT_SINE",         "EDIT_LINEAR",
    "EDIT_FLAT",        "EDIT_AVERAGE",    "EDIT_EQ",           "EDIT_FILL",
    "EDIT_LOP",         "EDIT_RANDOM",     "EDIT_CHANGE",       "EDIT_MATERIAL",
    "EDIT_DIRT",        "EDIT_ANY",        "EDIT_IGNEOUS",      "EDIT_SANDSTONE",
    "EDIT_WATER",       "EDIT_ICE",        "EDIT_LAVA",         "VIEW_LAYERS",
    "VIEW_NORMAL",      "VIEW_TOPOGRAPHIC", "VIEW_FLYING",      "BUILD_TEMPLE",
    "BUILD_MILL",       "SETTINGS_ADVANCED", "VIEW_CINEMATIC",
};

} // namespace

// The cast to an unsigned index lets one comparison reject both ends: -1 wraps to a huge value and
// 51 equals the table size, so both give null, while EDIT_WATER (40) gives names[40]. Callers must
// handle the null.
const char* sidebarButtonName(SidebarButton button) {
    const auto index = static_cast<std::size_t>(static_cast<std::int32_t>(button));
    return index < names.size() ? names[index] : nullptr;
}

} // namespace Games::Components::GameUI
