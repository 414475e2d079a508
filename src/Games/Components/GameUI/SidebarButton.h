#pragma once

#include <cstdint>

namespace Games::Components::GameUI {

// The sidebar's buttons. The numbers are stored by the campaign progress and
// named in scenario button restrictions, so they never move.
enum class SidebarButton : std::int32_t {
    UNUSED1 = 0,
    UNUSED2 = 1,
    UNUSED3 = 2,
    BUILD = 3,
    BUILD_SETTLEMENT = 4,
    BUILD_FARM = 5,
    BUILD_LUMBERJACK = 6,
    BUILD_ROAD = 7,
    BUILD_STABLE = 8,
    BUILD_MINE = 9,
    BUILD_QUARRY = 10,
    BUILD_PORT = 11,
    IO = 12,
    SAVE = 13,
    LOAD = 14,
    EXPORT = 15,
    EXPORT_HEIGHTMAP = 16,
    EXPORT_IMAGE = 17,
    EXPORT_MINECRAFT = 18,
    SETTINGS = 19,
    SETTINGS_RAINFALL = 20,
    SETTINGS_LIGHTING = 21,
    SETTINGS_TEMPERATURE = 22,
    SETTINGS_GROUNDWATER = 23,
    EDIT = 24,
    EDIT_TYPES = 25,
    EDIT_SINE = 26,
    EDIT_LINEAR = 27,
    EDIT_FLAT = 28,
    EDIT_AVERAGE = 29,
    EDIT_EQ = 30,
    EDIT_FILL = 31,
    EDIT_LOP = 32,
    EDIT_RANDOM = 33,
    EDIT_CHANGE = 34,
    EDIT_MATERIAL = 35,
    EDIT_DIRT = 36,
    EDIT_ANY = 37,
    EDIT_IGNEOUS = 38,
    EDIT_SANDSTONE = 39,
    EDIT_WATER = 40,
    EDIT_ICE = 41,
    EDIT_LAVA = 42,
    VIEW_LAYERS = 43,
    VIEW_NORMAL = 44,
    VIEW_TOPOGRAPHIC = 45,
    VIEW_FLYING = 46,
    BUILD_TEMPLE = 47,
    BUILD_MILL = 48,
    SETTINGS_ADVANCED = 49,
    VIEW_CINEMATIC = 50,
};

// The one name table of the buttons (the campaign reads and writes the same
// names): the enumerator's name as spelled above, or null past the last one.
const char* sidebarButtonName(SidebarButton button);

} // namespace Games::Components::GameUI
