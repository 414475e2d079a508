/*
 * Sorts every registered block state into flags by its name and its "waterlogged" property, once,
 * so that the height maps later need only an array lookup by id. The flags are tested
 * independently and may combine: a block can stop movement and hold water at once. States
 * registered after the constructor has run are not in the table and get the fallback of kindOf.
 */
#include "Simulation/Export/Minecraft/BlockKinds.h"

#include "Simulation/Export/Minecraft/BlockRegistry.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace Simulation::Export::Minecraft {

namespace {

constexpr std::array<std::string_view, 3> airNames{"minecraft:air", "minecraft:cave_air", "minecraft:void_air"};
constexpr std::array<std::string_view, 3> fluidNames{"minecraft:water", "minecraft:lava", "minecraft:bubble_column"};

// Blocks one walks through: the small plants the themes place, a layer of
// snow, and the like. Anything not named here stops what moves.
constexpr std::array<std::string_view, 36> passableNames{
    "minecraft:grass",       "minecraft:short_grass",      "minecraft:tall_grass",      "minecraft:fern",
    "minecraft:large_fern",  "minecraft:dead_bush",        "minecraft:snow",            "minecraft:vine",
    "minecraft:dandelion",   "minecraft:poppy",            "minecraft:blue_orchid",     "minecraft:allium",
    "minecraft:azure_bluet", "minecraft:red_tulip",        "minecraft:orange_tulip",    "minecraft:white_tulip",
    "minecraft:pink_tulip",  "minecraft:oxeye_daisy",      "minecraft:cornflower",      "minecraft:lily_of_the_valley",
    "minecraft:sunflower",   "minecraft:lilac",            "minecraft:rose_bush",       "minecraft:peony",
    "minecraft:sugar_cane",  "minecraft:brown_mushroom",   "minecraft:red_mushroom",    "minecraft:torch",
    "minecraft:cobweb",      "minecraft:glow_lichen",      "minecraft:hanging_roots",   "minecraft:seagrass",
    "minecraft:tall_seagrass", "minecraft:kelp",           "minecraft:kelp_plant",      "minecraft:sweet_berry_bush"};

template <size_t N>
bool among(const std::array<std::string_view, N>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The size is tested first: for a name shorter than the suffix the subtraction would wrap around
// and compare would throw.
bool endsWith(const std::string& name, std::string_view suffix) {
    return name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

// The table starts at zero, and isAir tests for zero, so the air states are simply skipped.
BlockKinds::BlockKinds(const BlockRegistry& registry) : kinds(size_t(registry.size()), 0) {
    for (int32_t id = 0; id < registry.size(); ++id) {
        const BlockState& state = registry.getState(id);
        if (among(airNames, state.name))
            continue;
        // Keeps a block without any other flag apart from air: a poppy ends as 1, not 0.
        uint8_t kind = present;
        const auto waterlogged = state.properties.find("waterlogged");
        // Sea plants stand in water: what moves stops at its surface.
        if (among(fluidNames, state.name) || endsWith(state.name, "seagrass") || endsWith(state.name, "kelp") ||
            endsWith(state.name, "kelp_plant") || (waterlogged != state.properties.end() && waterlogged->second == "true"))
            kind |= fluid;
        // Solid is the default for unknown names. Water gets present and fluid, 5; a sapling only
        // present, 1; waterlogged leaves get all four flags, 15.
        if (!among(fluidNames, state.name) && !among(passableNames, state.name) && !endsWith(state.name, "_sapling"))
            kind |= solid;
        if (endsWith(state.name, "_leaves"))
            kind |= leaves;
        kinds[size_t(id)] = kind;
    }
}

} // namespace Simulation::Export::Minecraft
