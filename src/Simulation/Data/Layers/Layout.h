#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

// Where each value of a shared layer lies, for every piece that writes or
// reads it: the passes that fill the layers, the exports, the object jobs and
// the saves. One description per layer, so that a value moved on one side
// moves on every side; the shaders receive the same numbers through the
// generated include "generated/layer_layout.glsl" (LayoutGlsl.h writes it).
//
// A `Channel` names a value three ways: the row (component texture) it lies
// in, its channel in that row, and its element in the CPU cell the layer's
// rows are read back into (Formats.h).
namespace Simulation::Data::Layers::Layout {

struct Channel {
    int row;
    int channel;
    int element;
};

// "water": four RGBA32F rows. Heights are world units; the depth is the water
// standing above the land, 0 where the cell is dry.
namespace Water {
inline constexpr Channel landHeight{0, 0, 0};
inline constexpr Channel waterDepth{0, 1, 1};
inline constexpr Channel surfaceHeight{0, 2, 2}; // land + water
// The surface the water mesh draws: the water's surface, or just under the
// land where the cell is dry.
inline constexpr Channel displayHeight{0, 3, 3};
// The outflows to the four neighbours, in the flow codes' order.
inline constexpr Channel flows0{1, 0, 4};
inline constexpr Channel flows1{1, 1, 5};
inline constexpr Channel flows2{1, 2, 6};
inline constexpr Channel flows3{1, 3, 7};
// The flow direction code 0-3, a float: (0, -1), (+1, 0), (0, +1), (-1, 0).
inline constexpr Channel primaryFlowDirection{2, 0, 8};
inline constexpr Channel groundWater{2, 1, 9};
// The water rain brings each step: the rainfall in force, converted by the
// rain amount (the rainfall copy writes it, the second step pours it).
inline constexpr Channel waterAdd{2, 2, 10};
// The second step keeps the water's speed here, in cells per step.
inline constexpr Channel debugOutput1{2, 3, 11};
// The flood water's load and depth over the land.
inline constexpr Channel floodSediment{3, 0, 12};
inline constexpr Channel sediment{3, 1, 13};
inline constexpr Channel floodHeight{3, 2, 14};
// Carried and saved as it is; no pass gives it a meaning.
inline constexpr Channel unused1{3, 3, 15};
// Below this depth a cell counts as dry for everything that asks.
inline constexpr float dryDepth = 0.01f;
// The water standing over the land: the surface's height above it, 0 on a
// dry cell (the water passes keep a dry cell's surface under its land).
constexpr float standingDepth(float surface, float land) {
    const float depth = surface - land;
    return depth > dryDepth ? depth : 0.0f;
}
} // namespace Water

// "lava": four RGBA32F rows. The depth of lava over the land in world units;
// the surface the lava mesh draws; its heat, 1 molten to 0 set.
namespace Lava {
inline constexpr Channel lavaHeight{0, 0, 0};
inline constexpr Channel displayHeight{2, 2, 10};
// Lava a brush stroke put down, which the next lava step takes in.
inline constexpr Channel lavaAdd{3, 1, 13};
inline constexpr Channel temperature{2, 3, 11};
} // namespace Lava

// "waterOffset": one RGBA32F row, written by the water offset pass for the
// land and water meshes. The pull of each grid point towards a river, in
// cells, and the diagonal of the square whose first corner the cell is
// (1 for (x, y)-(x+1, y+1), 0 for the other).
namespace WaterOffset {
inline constexpr Channel offsetX{0, 0, 0};
inline constexpr Channel offsetY{0, 1, 1};
inline constexpr Channel flipTriangles{0, 2, 2};
// Carried and saved as it is; no pass gives it a meaning.
inline constexpr Channel unused{0, 3, 3};
} // namespace WaterOffset

// "rainfall": three RG(BA)16 rows, normalised rainfall 0 to 1 (1 the most);
// the rainfall in force, which the biomes and the ice read.
namespace Rainfall {
inline constexpr Channel totalRainfall{2, 0, 8};
} // namespace Rainfall

// "rockProperties": row 0 RGBA32F, row 1 four 32-bit words of packed rock
// layers (RockProperties.h holds the packing of a 16-bit code).
namespace Rock {
inline constexpr Channel illumination{0, 0, 0};
inline constexpr Channel dirtDepth{0, 1, 1};
inline constexpr Channel rockType{0, 2, 2};
inline constexpr Channel rockDepth{0, 3, 3};
inline constexpr Channel packedLayers{1, 0, 4}; // four words, elements 4 to 7
inline constexpr int packedWords = 4;
inline constexpr int packedLayerCount = 8;
// A packed layer's 16-bit code, the half of a word: bits 0-9 its depth in
// steps (the field's top value standing for the full column), bits 10-13 its
// type, bit 14 the valid bit, bit 15 the flag. Word i holds layer 2i in its
// high half.
//
// The valid bit is set on every code written, so that an empty or foreign
// word is caught. The flag is carried as it was written and says nothing of
// whether a layer is there: the world generators' height bands and the rock
// the lava buries were always written without it, while the code saves keep
// for "no layers" (0xC400) has it set.
inline constexpr std::uint16_t validBit = 0x4000;
inline constexpr std::uint16_t flagBit = 0x8000;
inline constexpr std::uint16_t depthMask = 0x03FF;
inline constexpr int typeShift = 10;
inline constexpr std::uint16_t typeMask = 0x000F;
inline constexpr int maxType = 14;
inline constexpr float depthStep = 4.0f;
inline constexpr float fullDepth = 4096.0f;
// What "a layer" is, for every reader of the words (the passes, the rock
// depths, the exports): a valid code with a depth. A code without a depth
// adds nothing to its column whatever its type or flag.
constexpr bool holdsLayer(std::uint16_t code) { return (code & validBit) != 0 && (code & depthMask) != 0; }
// The same rule as the shaders run it (LayoutGlsl.h writes it out).
inline constexpr std::string_view holdsLayerGlsl =
    "bool rockCodeHoldsLayer(uint code) { return (code & ROCK_VALID_BIT) != 0u && (code & ROCK_DEPTH_MASK) != 0u; }";
// A half that holds no layer: the valid bit without the flag. A column whose
// packed words are all this has only its soil and its own rock.
inline constexpr std::uint16_t noLayer = validBit;
inline constexpr std::uint32_t noLayers = (std::uint32_t(noLayer) << 16) | noLayer;
// Below the last layer of a column its last rock goes on to the bottom; a
// column that names no rock at all stands on this one (igneous).
inline constexpr int bottomRockType = 1;
// The rock codes that "rockType", the packed layers, the edit materials and
// the exports hold: 0 dirt, 1 igneous, 2 sandstone, 3 slate. The rock types'
// erosion values come in the order dirt, sandstone, igneous, slate; this is
// where each code finds its type in that order.
inline constexpr std::array<int, 4> typeIndexOfCode{0, 2, 1, 3};
} // namespace Rock

// "biome": three RGBA8 rows, each value 0 to 1; ids as id / 255.
namespace Biome {
inline constexpr Channel biome1Id{0, 0, 0};
inline constexpr Channel biome1Coverage{0, 1, 1};
inline constexpr Channel biome1TreeColour{0, 2, 2};
inline constexpr Channel biome1UnderlayColour{0, 3, 3};
inline constexpr Channel biome2Id{1, 0, 4};
inline constexpr Channel biome2Coverage{1, 1, 5};
inline constexpr Channel biome2TreeColour{1, 2, 6};
inline constexpr Channel biome2UnderlayColour{1, 3, 7};
inline constexpr Channel grassColour{2, 0, 8};
inline constexpr Channel grassCoverage{2, 1, 9};
inline constexpr Channel shrubsColour{2, 2, 10};
inline constexpr Channel marshCoverage{2, 3, 11};
} // namespace Biome

// "ice": row 0 RGBA32F, row 1 RG32F, row 2 RG8 (read back as byte / 255).
namespace Ice {
inline constexpr Channel thickness{0, 0, 0}; // world units of ice
inline constexpr Channel sediment{1, 0, 4};
inline constexpr Channel displayThickness{1, 1, 5}; // the thickness again, for the ice mesh
inline constexpr Channel shown{2, 0, 6};
inline constexpr Channel snowCover{2, 1, 7}; // 1 where snow fell, fading day by day
// Snow lies where the cover is above this.
inline constexpr float snowCutoff = 0.5f;
} // namespace Ice

// "landHeight": one RGBA32F row, the land's height in world units and its
// normal's x and z (y follows from them), for the land mesh to draw from.
namespace LandHeight {
inline constexpr Channel height{0, 0, 0};
inline constexpr Channel normalX{0, 1, 1};
inline constexpr Channel normalZ{0, 2, 2};
} // namespace LandHeight

// "temperature": row 0 RG8, row 1 RGBA16. Degrees are held as
// 128 + 2 x celsius in the byte.
namespace Temperature {
inline constexpr Channel temperature{0, 0, 0};
inline constexpr Channel yearlyAverage{0, 1, 1};
inline constexpr float zeroByte = 128.0f;
inline constexpr float degreesPerByte = 0.5f;
} // namespace Temperature

// "animals": one RGBA32UI row. The deer density is per mille of a full herd
// on dry land; the shore density per mille of the shallow water and wet
// ground that crabs and crocodiles keep to.
namespace Animals {
inline constexpr Channel deerDensity{0, 0, 0};
inline constexpr Channel shoreDensity{0, 1, 1};
inline constexpr std::uint32_t fullDensity = 1000;
} // namespace Animals

// "biodiversity": four RGBA32F rows of animals per hectare, each the
// species' number per hectare (at the animals section's defaults) times the
// share of it the cell's habitat supports. The animal jobs read a species'
// share back as its value over that number.
namespace Biodiversity {
inline constexpr Channel deerCount{0, 0, 0};
inline constexpr Channel crabCount{0, 1, 1};
inline constexpr Channel ibexCount{0, 2, 2};
inline constexpr Channel crocCount{0, 3, 3};
inline constexpr Channel rabbitCount{1, 0, 4};
inline constexpr Channel bearCount{1, 1, 5};
inline constexpr Channel boarCount{1, 2, 6};
inline constexpr Channel wolfCount{1, 3, 7};
} // namespace Biodiversity

// "plants": the drawn ground under each plant candidate, for the grass and
// plant meshes. Row 0 RGBA32F: heights in world units on the surface as it
// is drawn, the offset from the cell's centre in cells.
namespace PlantGround {
inline constexpr Channel groundHeight{0, 0, 0};
// The drawn water surface ("waterDisplayHeight"): under the ground where dry.
inline constexpr Channel waterSurface{0, 1, 1};
inline constexpr Channel offsetX{0, 2, 2};
inline constexpr Channel offsetZ{0, 3, 3};
// Where in its cell a plant stands, 0 to 1 of the cell from its first
// corner: its candidate's offset from the centre, held to the cell. Shrubs
// take the mirror place, so as not to stand in the tree of their cell. A
// damaged offset (NaN) puts the plant in the middle of its cell. The models
// stand here and the cards the shaders draw too, so both sides run this one
// rule (placeInCellGlsl, which LayoutGlsl.h writes out).
inline glm::vec2 placeInCell(const glm::vec4& ground, bool mirrored) {
    const auto along = [](float offset) { return std::isnan(offset) ? 0.5f : std::clamp(offset, -0.5f, 0.5f) + 0.5f; };
    const glm::vec2 place{along(ground[offsetX.channel]), along(ground[offsetZ.channel])};
    return mirrored ? 1.0f - place : place;
}
inline constexpr std::string_view placeInCellGlsl = R"(vec2 placeInCell(vec4 ground, bool mirrored) {
    vec2 offset = vec2(ground[PLANT_GROUND_OFFSET_X], ground[PLANT_GROUND_OFFSET_Z]);
    vec2 place = mix(clamp(offset, -0.5, 0.5) + 0.5, vec2(0.5), isnan(offset));
    return mirrored ? 1.0 - place : place;
})";
} // namespace PlantGround

// "trees" and "shrubs": two RGBA32F rows each, the same layout.
namespace Plants {
// The plant's index in the biomes manager's plant list; 0 where none stands.
inline constexpr Channel plant{0, 0, 0};
inline constexpr Channel type{0, 1, 1}; // 1 a tree, 2 a shrub, 0 nothing
inline constexpr Channel rotation{0, 2, 2}; // radians about the vertical
// World units: the plant's own height x objectScale x a size of 0.8 to 1.2.
inline constexpr Channel height{0, 3, 3};
inline constexpr Channel red{1, 0, 4};
inline constexpr Channel green{1, 1, 5};
inline constexpr Channel blue{1, 2, 6};
// 1 where a plant stands, 0 where none: the tree models' colour carries it.
inline constexpr Channel alpha{1, 3, 7};
// The scale every plant is drawn at ("GLOBAL_OBJECT_SCALE").
inline constexpr float objectScale = 0.25f;
} // namespace Plants

// Every value above by the name the shaders know it by: LAYER_VALUE for the
// channel in its row and LAYER_VALUE_ROW for the row.
struct NamedChannel {
    std::string_view name;
    Channel at;
};

// Sized by its entries, so a name added is never a blank one.
inline constexpr auto namedChannels = std::to_array<NamedChannel>({
    {"WATER_LAND_HEIGHT", Water::landHeight},
    {"WATER_DEPTH", Water::waterDepth},
    {"WATER_SURFACE_HEIGHT", Water::surfaceHeight},
    {"WATER_DISPLAY_HEIGHT", Water::displayHeight},
    {"WATER_FLOWS0", Water::flows0},
    {"WATER_FLOWS1", Water::flows1},
    {"WATER_FLOWS2", Water::flows2},
    {"WATER_FLOWS3", Water::flows3},
    {"WATER_PRIMARY_FLOW_DIRECTION", Water::primaryFlowDirection},
    {"WATER_GROUND_WATER", Water::groundWater},
    {"WATER_ADD", Water::waterAdd},
    {"WATER_DEBUG_OUTPUT1", Water::debugOutput1},
    {"WATER_FLOOD_SEDIMENT", Water::floodSediment},
    {"WATER_SEDIMENT", Water::sediment},
    {"WATER_FLOOD_HEIGHT", Water::floodHeight},
    {"WATER_UNUSED1", Water::unused1},
    {"LAVA_HEIGHT", Lava::lavaHeight},
    {"LAVA_DISPLAY_HEIGHT", Lava::displayHeight},
    {"LAVA_TEMPERATURE", Lava::temperature},
    {"LAVA_ADD", Lava::lavaAdd},
    {"WATER_OFFSET_X", WaterOffset::offsetX},
    {"WATER_OFFSET_Y", WaterOffset::offsetY},
    {"WATER_OFFSET_FLIP_TRIANGLES", WaterOffset::flipTriangles},
    {"RAINFALL_TOTAL", Rainfall::totalRainfall},
    {"ROCK_ILLUMINATION", Rock::illumination},
    {"ROCK_DIRT_DEPTH", Rock::dirtDepth},
    {"ROCK_TYPE", Rock::rockType},
    {"ROCK_DEPTH", Rock::rockDepth},
    {"ROCK_PACKED_LAYERS", Rock::packedLayers},
    {"BIOME_BIOME1_ID", Biome::biome1Id},
    {"BIOME_BIOME1_COVERAGE", Biome::biome1Coverage},
    {"BIOME_BIOME1_TREE_COLOUR", Biome::biome1TreeColour},
    {"BIOME_BIOME1_UNDERLAY_COLOUR", Biome::biome1UnderlayColour},
    {"BIOME_BIOME2_ID", Biome::biome2Id},
    {"BIOME_BIOME2_COVERAGE", Biome::biome2Coverage},
    {"BIOME_BIOME2_TREE_COLOUR", Biome::biome2TreeColour},
    {"BIOME_BIOME2_UNDERLAY_COLOUR", Biome::biome2UnderlayColour},
    {"BIOME_GRASS_COLOUR", Biome::grassColour},
    {"BIOME_GRASS_COVERAGE", Biome::grassCoverage},
    {"BIOME_SHRUBS_COLOUR", Biome::shrubsColour},
    {"BIOME_MARSH_COVERAGE", Biome::marshCoverage},
    {"ICE_THICKNESS", Ice::thickness},
    {"ICE_SEDIMENT", Ice::sediment},
    {"ICE_DISPLAY_THICKNESS", Ice::displayThickness},
    {"ICE_SHOWN", Ice::shown},
    {"ICE_SNOW_COVER", Ice::snowCover},
    {"LAND_HEIGHT", LandHeight::height},
    {"LAND_HEIGHT_NORMAL_X", LandHeight::normalX},
    {"LAND_HEIGHT_NORMAL_Z", LandHeight::normalZ},
    {"TEMPERATURE_TEMPERATURE", Temperature::temperature},
    {"TEMPERATURE_YEARLY_AVERAGE", Temperature::yearlyAverage},
    {"ANIMALS_DEER_DENSITY", Animals::deerDensity},
    {"ANIMALS_SHORE_DENSITY", Animals::shoreDensity},
    {"BIODIVERSITY_DEER", Biodiversity::deerCount},
    {"BIODIVERSITY_CRAB", Biodiversity::crabCount},
    {"BIODIVERSITY_IBEX", Biodiversity::ibexCount},
    {"BIODIVERSITY_CROC", Biodiversity::crocCount},
    {"BIODIVERSITY_RABBIT", Biodiversity::rabbitCount},
    {"BIODIVERSITY_BEAR", Biodiversity::bearCount},
    {"BIODIVERSITY_BOAR", Biodiversity::boarCount},
    {"BIODIVERSITY_WOLF", Biodiversity::wolfCount},
    {"PLANT_GROUND_HEIGHT", PlantGround::groundHeight},
    {"PLANT_GROUND_WATER_SURFACE", PlantGround::waterSurface},
    {"PLANT_GROUND_OFFSET_X", PlantGround::offsetX},
    {"PLANT_GROUND_OFFSET_Z", PlantGround::offsetZ},
    {"PLANTS_PLANT", Plants::plant},
    {"PLANTS_TYPE", Plants::type},
    {"PLANTS_ROTATION", Plants::rotation},
    {"PLANTS_HEIGHT", Plants::height},
    {"PLANTS_RED", Plants::red},
    {"PLANTS_GREEN", Plants::green},
    {"PLANTS_BLUE", Plants::blue},
    {"PLANTS_ALPHA", Plants::alpha},
});

// The plain numbers the shaders share with the game, by their GLSL names.
struct NamedValue {
    std::string_view name;
    float value;
};

inline constexpr std::array<NamedValue, 8> namedValues{{
    {"WATER_DRY_DEPTH", Water::dryDepth},
    {"ROCK_DEPTH_STEP", Rock::depthStep},
    {"ROCK_FULL_DEPTH", Rock::fullDepth},
    {"ICE_SNOW_CUTOFF", Ice::snowCutoff},
    {"TEMPERATURE_ZERO_BYTE", Temperature::zeroByte},
    {"TEMPERATURE_DEGREES_PER_BYTE", Temperature::degreesPerByte},
    {"ANIMALS_FULL_DENSITY", float(Animals::fullDensity)},
    {"PLANTS_OBJECT_SCALE", Plants::objectScale},
}};

// The whole numbers: bit fields and limits, given to the shaders as uints.
struct NamedWord {
    std::string_view name;
    std::uint32_t value;
};

inline constexpr std::array<NamedWord, 8> namedWords{{
    {"ROCK_VALID_BIT", Rock::validBit},
    {"ROCK_FLAG_BIT", Rock::flagBit},
    {"ROCK_DEPTH_MASK", Rock::depthMask},
    {"ROCK_TYPE_SHIFT", std::uint32_t(Rock::typeShift)},
    {"ROCK_TYPE_MASK", Rock::typeMask},
    {"ROCK_MAX_TYPE", std::uint32_t(Rock::maxType)},
    {"ROCK_NO_LAYER", Rock::noLayer},
    {"ROCK_BOTTOM_TYPE", std::uint32_t(Rock::bottomRockType)},
}};

} // namespace Simulation::Data::Layers::Layout
