// Writes the sample worlds the sandbox page lists, each a world save made by
// the game's own generators and save writer:
//   test_world.dhs    the coast, small, as the autoplayer starts it;
//   river_valley.dhs  a valley between hills;
//   island.dhs        islands in the sea;
//   Appalachia.dhs    old, worn mountain ridges, the developer view's world;
// and the campaign's scenarios, each a world save with its scenario record:
//   scenario_first.dhs  shaping the land, the first lesson, paid in mana;
//   settlements.dhs     seven working farms;
//   town.dhs            a settlement of 300 people.
// Every world is made from a fixed seed, so a build writes the same worlds.
//
// Usage: generate_sample_worlds <samples folder> <scenarios folder>
#include "Display/FirstStartDefaults.h"
#include "Platform/Kit/HeadlessContext.h"
#include "Platform/Kit/ImageIo.h"
#include "Platform/Kit/Surface.h"
#include "Simulation/Data/Layers/BiomeIds.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/Layers/Formats.h"
#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Data/Operations/SetRainfall.h"
#include "Simulation/Data/UpdateService.h"
#include "Simulation/Objects/Components/Building.h"
#include "Simulation/Objects/Components/Currency.h"
#include "Simulation/Objects/Settlement/Config.h"
#include "Simulation/Objects/Systems/GeneratesCurrency.h"
#include "Simulation/Worlds/Config/Root.h"
#include "Simulation/Worlds/Generators/Factory.h"
#include "Simulation/Worlds/Generators/ValueNoise.h"
#include "Simulation/Worlds/Serialisation/SaveData.h"
#include "Simulation/Worlds/Serialisation/SaveFile.h"
#include "Simulation/Worlds/World.h"
#include "Util/Config.h"
#include "Util/PerformanceSettings.h"

#include "Games/Components/GameUI/SidebarButton.h"

#include <epoxy/gl.h>
#include <glm/glm.hpp>
#include <glm/gtc/type_precision.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <exception>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

// The weather and the ground a world is made with beyond what its generator
// and rainfall preset give. A preset's rain is one level over the whole map,
// and the generators lay the same depth of soil everywhere, so a gentle
// world of one preset grows one biome from edge to edge.
struct Climate {
    // The rain of the preset's first pattern (the one in force when the world
    // starts), as a share of the heaviest the game knows, and how far it strays
    // either side of that from place to place; a rain of 0 keeps the preset's.
    float rain = 0.0f;
    float rainSpread = 0.0f;
    // The yearly average at sea level at the map's corners, in degrees:
    // (0, 0), (width, 0), (0, height), (width, height).
    std::array<float, 4> seaLevelCelsius{15.0f, 15.0f, 15.0f, 15.0f};
    // The share of the map where the rock crops out bare of soil: knolls the
    // rain and the wind keep bare, more of them the higher the ground.
    float outcrops = 0.0f;
};

struct Sample {
    const char* stem;
    const char* generator;
    int width;
    int seed;
    int geology;
    int rainfallPreset;
    // The share of the map the sea covers when the world is written; the
    // generators make the land alone, and rain would take years to fill
    // the basins.
    float seaShare = 0.0f;
    Climate climate = {};
};

// The gentle worlds are drier than their presets alone would make them and
// warmer to the south: grassland and scrub where the rain is scant, forest
// where it gathers, and bare knolls a quarry and a mine can work.
constexpr Sample samples[] = {
    {"test_world", "slope", 2048, 1, 0, 1, 0.0f, {0.16f, 0.9f, {12.0f, 12.0f, 19.0f, 19.0f}, 0.03f}},
    {"river_valley", "slope3", 2048, 7, 2, 2, 0.0f, {0.2f, 0.8f, {11.0f, 11.0f, 17.0f, 17.0f}, 0.04f}},
    {"island", "islands", 2048, 3, 1, 0, 0.45f},
    {"Appalachia", "mountains", 2048, 5, 2, 2},
};

using Simulation::Worlds::Serialisation::ScenarioDescription;
using Button = Games::Components::GameUI::SidebarButton;
using Currency = Simulation::Objects::Components::Currency;

// A campaign scenario: its world, then what the player is asked for and
// what winning it unlocks.
struct Scenario {
    Sample world;
    int order;
    const char* prerequisite;
    const char* tutorial;
    int targetPopulation;
    std::vector<Button> rewards;
    // Starting amounts beyond what a new treasury holds (100 mana). Mana pays
    // for the terrain edits, wood and stone for buildings, iron for their
    // upgrades. Each with the treasury's own stays within what its store
    // holds (mana 2500): more is cut away on the economy's first step.
    double mana, wood, stone, iron;
    // What the mission's lessons send the player to find by the settlement:
    // ground yielding each of these within a building's reach of it (trees
    // for the lumberjack, fertile ground for the farms).
    std::vector<Currency::Type> nearby = {};
};

// Every scenario starts with its settlement standing, so its treasury is
// there from the first frame: the first lesson's edits are paid from it
// before the player may build anything.
const Scenario scenarios[] = {
    {{"scenario_first", "slope", 2048, 11, 0, 1, 0.0f, {0.16f, 0.9f, {12.0f, 12.0f, 19.0f, 19.0f}, 0.03f}}, 1, "",
     "scenario_first", 0,
     {Button::BUILD, Button::BUILD_SETTLEMENT, Button::BUILD_FARM, Button::BUILD_LUMBERJACK, Button::BUILD_ROAD},
     2400, 0, 0, 0},
    {{"settlements", "slope3", 2048, 12, 2, 2, 0.0f, {0.2f, 0.6f, {12.0f, 12.0f, 18.0f, 18.0f}, 0.05f}}, 2,
     "scenario_first", "settlements", 0,
     {Button::BUILD_STABLE, Button::BUILD_MINE, Button::BUILD_QUARRY}, 2000, 600, 200, 150,
     {Currency::WOOD, Currency::FOOD}},
    {{"town", "islands", 2048, 13, 1, 0}, 3, "settlements", "", 300, {Button::BUILD_TEMPLE, Button::BUILD_MILL},
     2000, 800, 300, 150},
};

// The height below which the given share of the land lies.
float heightBelow(const Simulation::Data::Array2D<Simulation::Data::Layers::WaterFormat>& cells, float share) {
    namespace Water = Simulation::Data::Layers::Layout::Water;
    std::vector<float> heights;
    heights.reserve(cells.size.x * cells.size.y);
    for (int y = 0; y < cells.size.y; ++y)
        for (int x = 0; x < cells.size.x; ++x)
            heights.push_back(cells.at({x, y}).values[Water::landHeight.element]);
    const auto at = heights.begin() + std::ptrdiff_t(float(heights.size() - 1) * share);
    std::nth_element(heights.begin(), at, heights.end());
    return *at;
}

// Floods the land below the sea's level, so the sample starts with the sea
// its name promises: the water stands level over every low cell.
void fillTheSea(Simulation::Worlds::World& world, float share) {
    namespace Water = Simulation::Data::Layers::Layout::Water;
    auto layer = world.getLayer("water", 0, {0, 0});
    auto cells = layer->read<Simulation::Data::Layers::WaterFormat>();
    const float seaLevel = heightBelow(cells, share);
    for (int y = 0; y < cells.size.y; ++y)
        for (int x = 0; x < cells.size.x; ++x) {
            auto& values = cells.at({x, y}).values;
            const float land = values[Water::landHeight.element];
            if (land >= seaLevel)
                continue;
            values[Water::waterDepth.element] = seaLevel - land;
            values[Water::surfaceHeight.element] = seaLevel;
            values[Water::displayHeight.element] = seaLevel;
        }
    layer->write(cells);
}

// The world's own rain in place of its preset's first pattern, wetter or
// drier and straying from place to place as far as the climate says; the
// other patterns and the seasons' schedule stay the preset's. The pattern's
// place comes from the world's seed, not the program's random numbers, so
// the worlds written after this one are made as they were.
void setTheRain(Simulation::Worlds::World& world, const Climate& climate) {
    using Simulation::Data::Operations::SetRainfall;
    SetRainfall::Options options;
    options.attributes[0] = {SetRainfall::Level, climate.rain, climate.rainSpread,
                             std::int32_t(std::uint32_t(world.config.setup.seed) * 2654435761u % 1024u), 0};
    options.attributeMappings = world.config.rainfall.attributeMappings;
    options.rainfallAdvancedMode = world.config.rainfall.rainfallAdvancedMode;
    world.setRainfall(options);
}

// Bares the rock of the outcrops: the given share of the map's cells, where
// a smooth pattern of knolls a few cells across stands highest, weighted
// towards the higher ground, loses its soil. Cells under water stay under
// water: the biome pass grows no rock there.
void bareTheOutcrops(Simulation::Worlds::World& world, float share) {
    namespace Water = Simulation::Data::Layers::Layout::Water;
    namespace Rock = Simulation::Data::Layers::Layout::Rock;
    auto layer = world.getLayer("rockProperties", 0, {0, 0});
    auto rock = layer->read<Simulation::Data::Layers::RockPropertiesFormat>();
    const Simulation::Data::Array2D<std::array<float, 4>> land(
        world.getLayer("water", 0, {0, 0})->readRow(Water::landHeight.row));
    if (land.size != rock.size)
        throw std::runtime_error(std::string("the rock and the land of ") + world.config.name + " differ in size");
    float lowest = std::numeric_limits<float>::max(), highest = std::numeric_limits<float>::lowest();
    for (int y = 0; y < land.size.y; ++y)
        for (int x = 0; x < land.size.x; ++x) {
            lowest = std::min(lowest, land.at({x, y})[Water::landHeight.channel]);
            highest = std::max(highest, land.at({x, y})[Water::landHeight.channel]);
        }
    const float rise = std::max(highest - lowest, 1.0f);
    // Knolls about this many cells across; the key keeps their pattern apart
    // from the generators' hills.
    constexpr double knollCells = 5.0;
    const std::int32_t key = world.config.setup.seed * 7919 + 104729;
    Simulation::Data::Array2D<float> exposure(rock.size, rock.resolution);
    std::vector<float> sorted;
    sorted.reserve(std::size_t(rock.size.x) * std::size_t(rock.size.y));
    for (int y = 0; y < rock.size.y; ++y)
        for (int x = 0; x < rock.size.x; ++x) {
            const float height = (land.at({x, y})[Water::landHeight.channel] - lowest) / rise;
            const float knoll = float(Simulation::Worlds::Generators::valueNoise(x / knollCells, y / knollCells, key));
            exposure.at({x, y}) = knoll + 0.6f * height;
            sorted.push_back(exposure.at({x, y}));
        }
    const auto at = sorted.end() - 1 - std::ptrdiff_t(float(sorted.size() - 1) * share);
    std::nth_element(sorted.begin(), at, sorted.end());
    const float bare = *at;
    for (int y = 0; y < rock.size.y; ++y)
        for (int x = 0; x < rock.size.x; ++x)
            if (exposure.at({x, y}) > bare)
                rock.at({x, y}).values[Rock::dirtDepth.element] = 0.0f;
    layer->write(rock);
}

// What the grown biomes give of each currency around a cell: the sum, over
// the cells within `reach` cells of it, of what the currency system books a
// harvested cell (each biome's yield by its coverage, at most 1).
class Yields {
public:
    explicit Yields(Simulation::Worlds::World& world) {
        namespace Biome = Simulation::Data::Layers::Layout::Biome;
        auto layer = world.getLayer("biome", 0, {0, 0});
        rows[0] = Bytes(layer->readRow(Biome::biome1Id.row));
        rows[1] = Bytes(layer->readRow(Biome::biome2Id.row));
    }

    glm::ivec2 size() const { return rows[0].size; }

    float around(glm::ivec2 centre, int reach, Currency::Type currency) const {
        namespace Biome = Simulation::Data::Layers::Layout::Biome;
        namespace BiomeIds = Simulation::Data::Layers::BiomeIds;
        using Simulation::Objects::Systems::GeneratesCurrency;
        static_assert(Biome::biome1Id.channel == Biome::biome2Id.channel &&
                      Biome::biome1Coverage.channel == Biome::biome2Coverage.channel);
        float sum = 0.0f;
        const glm::ivec2 low = glm::max(centre - reach, glm::ivec2(0));
        const glm::ivec2 high = glm::min(centre + reach, size() - 1);
        for (int y = low.y; y <= high.y; ++y)
            for (int x = low.x; x <= high.x; ++x) {
                if ((x - centre.x) * (x - centre.x) + (y - centre.y) * (y - centre.y) > reach * reach)
                    continue;
                float cell = 0.0f;
                for (const Bytes& row : rows) {
                    const auto& texel = row.at({x, y});
                    const int id = texel[Biome::biome1Id.channel];
                    if (BiomeIds::valid(id))
                        cell += GeneratesCurrency::yield(currency, id) * float(texel[Biome::biome1Coverage.channel]) / 255.0f;
                }
                sum += std::min(cell, 1.0f);
            }
        return sum;
    }

private:
    using Bytes = Simulation::Data::Array2D<std::array<std::uint8_t, 4>>;
    std::array<Bytes, 2> rows;
};

// Where the settlement stands, in map units: the land cell nearest the map's
// centre that stands clear of the sea and has within a building's reach a
// good share of ground yielding each currency the lessons ask for.
glm::vec3 settlementSite(Simulation::Worlds::World& world, int width, const std::vector<Currency::Type>& nearby) {
    namespace Water = Simulation::Data::Layers::Layout::Water;
    using Simulation::Objects::Components::Building;
    const Simulation::Data::Array2D<std::array<float, 4>> cells(
        world.getLayer("water", 0, {0, 0})->readRow(Water::landHeight.row));
    const Yields yields(world);
    if (yields.size() != cells.size)
        throw std::runtime_error(std::string("the biomes and the land of ") + world.config.name + " differ in size");
    const glm::ivec2 centre = cells.size / 2;
    const float unitsPerCell = float(width) / float(cells.size.x);
    constexpr float clearOfTheSea = 8.0f;
    // The lumberjack's and the farm's reach, in cells, and the share of the
    // ground within it that must yield: enough for a stand of trees or a
    // field the player sees from the settlement.
    const int reach = int(Games::Components::SettleScenario::buildingConfig(Building::LUMBERJACK, 1).radius / unitsPerCell);
    const float wanted = 0.15f * 3.14159265f * float(reach * reach);
    const auto suits = [&](glm::ivec2 cell) {
        if (cells.at(cell)[Water::landHeight.channel] <= clearOfTheSea)
            return false;
        return std::all_of(nearby.begin(), nearby.end(),
                           [&](Currency::Type currency) { return yields.around(cell, reach, currency) >= wanted; });
    };
    for (int ring = 0; ring < std::max(cells.size.x, cells.size.y) / 2; ++ring)
        for (int dy = -ring; dy <= ring; ++dy)
            for (int dx = -ring; dx <= ring; ++dx) {
                if (std::max(std::abs(dx), std::abs(dy)) != ring)
                    continue;
                const glm::ivec2 cell = centre + glm::ivec2(dx, dy);
                if (suits(cell))
                    return {float(cell.x) * unitsPerCell, 0.0f, float(cell.y) * unitsPerCell};
            }
    throw std::runtime_error(std::string("no land for a settlement in ") + world.config.name);
}

// The first view of a scenario whose lessons send the player to what grows
// by the settlement: over it from the south-east, close enough that the
// trees around it stand within the distance the game's default graphics
// settings draw tree billboards to. From further away the land shows no
// forest at all, and the lesson that sends the player to the trees points
// at bare ground.
Controls::TerrainCameraSettings openingView(Simulation::Worlds::World& world, int width, glm::vec3 site) {
    namespace Water = Simulation::Data::Layers::Layout::Water;
    const Simulation::Data::Array2D<std::array<float, 4>> cells(
        world.getLayer("water", 0, {0, 0})->readRow(Water::landHeight.row));
    const float unitsPerCell = float(width) / float(cells.size.x);
    const glm::ivec2 cell = glm::clamp(glm::ivec2(glm::vec2(site.x, site.z) / unitsPerCell), glm::ivec2(0), cells.size - 1);
    // The nearest reach a first start gives the trees' billboards: a
    // renderer that shades on the processor draws them least far, and at the
    // middle of the View distance row the settlement would stand where the
    // cards of such a player's first start have faded into the canopy.
    const Util::PerformanceSettings defaults =
        Display::performanceSettingsFor(Display::graphicsDefaultsFor("llvmpipe"), Util::PerformanceSettings{});
    // Where the billboards begin to fade: every tree between the eye and the
    // settlement is drawn whole, and those beyond it fade out further on.
    const float fullyDrawn = defaults.biomeTreeBillboardBoundary.end;
    const glm::vec3 ground(site.x, cells.at(cell)[Water::landHeight.channel], site.z);
    return Controls::TerrainCameraSettings::facing(3, false, ground, fullyDrawn);
}

ScenarioDescription describe(const Scenario& scenario) {
    ScenarioDescription description;
    description.setId(scenario.world.stem);
    description.order = scenario.order;
    if (*scenario.prerequisite)
        description.prerequisiteScenarios.push_back(scenario.prerequisite);
    if (*scenario.tutorial)
        description.tutorialName = scenario.tutorial;
    description.targetPopulation = scenario.targetPopulation;
    for (Button button : scenario.rewards)
        description.rewards.push_back({std::int32_t(button), true});
    // The mission screen shows what a mission brings from its new powers:
    // the same buttons its completion unlocks.
    description.newPowers = description.rewards;
    description.currency[Currency::MANA] = scenario.mana;
    description.currency[Currency::WOOD] = scenario.wood;
    description.currency[Currency::STONE] = scenario.stone;
    description.currency[Currency::IRON] = scenario.iron;
    return description;
}

// The picture the sandbox and load pages show for a sample, as they show a
// player's save: an 800-pixel-wide JPEG of the land. The build machine may
// have no screen, so it is drawn here from the world's heights rather than
// by the display: the land looked at from the south-east corner at 40
// degrees, lit from the north-west, water in blues by its depth.
std::vector<std::uint8_t> thumbnailOf(Simulation::Worlds::World& world, int width) {
    namespace Water = Simulation::Data::Layers::Layout::Water;
    const Simulation::Data::Array2D<std::array<float, 4>> cells(
        world.getLayer("water", 0, {0, 0})->readRow(Water::landHeight.row));
    const glm::ivec2 n = cells.size;
    const float unitsPerCell = float(width) / float(n.x);
    const auto at = [&](int x, int y) -> const std::array<float, 4>& {
        return cells.at({std::clamp(x, 0, n.x - 1), std::clamp(y, 0, n.y - 1)});
    };
    float lowest = at(0, 0)[Water::landHeight.channel], highest = lowest;
    for (int y = 0; y < n.y; ++y)
        for (int x = 0; x < n.x; ++x) {
            lowest = std::min(lowest, at(x, y)[Water::landHeight.channel]);
            highest = std::max(highest, at(x, y)[Water::landHeight.channel]);
        }
    const float rise = std::max(highest - lowest, 1.0f);

    constexpr int pictureWidth = 800, pictureHeight = 450;
    Kit::Surface8u picture(pictureWidth, pictureHeight, false);
    const float pitch = 40.0f * 3.14159265f / 180.0f;
    // Screen axes: across runs along the map's falling diagonal, into the
    // picture along its rising one; both in cells.
    const float diagonal = std::sqrt(float(n.x) * float(n.x) + float(n.y) * float(n.y));
    const float heightInCells = rise / unitsPerCell;
    const float scale = std::min(float(pictureWidth) / diagonal,
                                 float(pictureHeight) * 0.92f /
                                     (diagonal * std::sin(pitch) + heightInCells * std::cos(pitch)));
    const glm::vec2 centre(float(n.x) / 2.0f, float(n.y) / 2.0f);
    const glm::vec3 sun = glm::normalize(glm::vec3(-0.6f, 0.7f, -0.4f));

    for (int row = 0; row < pictureHeight; ++row) {
        const float t = float(row) / float(pictureHeight - 1);
        const std::uint8_t sky[3] = {std::uint8_t(150 + 60 * t), std::uint8_t(185 + 45 * t), std::uint8_t(220 + 25 * t)};
        for (int column = 0; column < pictureWidth; ++column)
            std::copy_n(sky, 3, picture.getData(column, row));
    }
    const float baseline = float(pictureHeight) * 0.04f;
    for (int column = 0; column < pictureWidth; ++column) {
        const float across = (float(column) + 0.5f - float(pictureWidth) / 2.0f) / scale;
        int filled = 0; // rows filled from the bottom
        bool started = false;
        const float step = 0.5f / scale;
        for (float into = -diagonal / 2.0f; into <= diagonal / 2.0f; into += step) {
            // From the south-east corner: into the picture is towards (0, 0).
            const glm::vec2 cell = centre - glm::vec2(into + across, into - across) * 0.70710678f;
            if (cell.x < 0.0f || cell.y < 0.0f || cell.x > float(n.x - 1) || cell.y > float(n.y - 1))
                continue;
            const int x = int(cell.x), y = int(cell.y);
            const auto& here = at(x, y);
            const float land = here[Water::landHeight.channel];
            // A new world's water is its depth; the surface follows at the first step.
            const float depth = std::max(here[Water::waterDepth.channel] > Water::dryDepth ? here[Water::waterDepth.channel] : 0.0f,
                                         Water::standingDepth(here[Water::surfaceHeight.channel], land));
            const float top = (land + depth - lowest) / unitsPerCell;
            const int screen = int(baseline + ((into + diagonal / 2.0f) * std::sin(pitch) + top * std::cos(pitch)) *
                                                  scale);
            // The map's near edges stand over the sky, without walls below.
            if (!started) {
                started = true;
                filled = std::clamp(screen - 1, 0, pictureHeight);
            }
            if (screen <= filled)
                continue;
            glm::vec3 colour;
            if (depth > 0.0f) {
                const float deep = std::clamp(depth / 40.0f, 0.0f, 1.0f);
                colour = glm::mix(glm::vec3(70, 150, 170), glm::vec3(20, 55, 105), deep);
            } else {
                const float h = (land - lowest) / rise;
                colour = h < 0.5f ? glm::mix(glm::vec3(95, 135, 60), glm::vec3(130, 115, 80), h / 0.5f)
                       : h < 0.85f ? glm::mix(glm::vec3(130, 115, 80), glm::vec3(140, 138, 135), (h - 0.5f) / 0.35f)
                                   : glm::mix(glm::vec3(140, 138, 135), glm::vec3(240, 240, 245), (h - 0.85f) / 0.15f);
                const float dx = (at(x + 1, y)[Water::landHeight.channel] - at(x - 1, y)[Water::landHeight.channel]);
                const float dy = (at(x, y + 1)[Water::landHeight.channel] - at(x, y - 1)[Water::landHeight.channel]);
                const glm::vec3 normal = glm::normalize(glm::vec3(-dx, 2.0f * unitsPerCell, -dy));
                colour *= 0.45f + 0.75f * std::max(glm::dot(normal, sun), 0.0f);
            }
            const glm::u8vec3 pixel(glm::clamp(colour, 0.0f, 255.0f));
            for (int up = filled; up < std::min(screen, pictureHeight); ++up) {
                std::uint8_t* p = picture.getData(column, pictureHeight - 1 - up);
                p[0] = pixel.r;
                p[1] = pixel.g;
                p[2] = pixel.b;
            }
            filled = std::min(screen, pictureHeight);
        }
    }
    return Kit::encodeJpeg(picture, 0.9f);
}

// The generators leave every cell barren until the world's biome pass first
// runs, a day into play; a saved world starts with the biomes its land
// gives, so the settlement harvests and the land shows its cover from the
// first frame.
void growBiomes(Simulation::Worlds::World& world) {
    auto& updates = *world.updateService;
    updates.updateAsync("biome", 0, {0, 0}, 1);
    for (int round = 0; round < 100000 && updates.jobCount() > 0; ++round) {
        updates.process(std::numeric_limits<float>::max());
        glFinish();
    }
    namespace Biome = Simulation::Data::Layers::Layout::Biome;
    namespace BiomeIds = Simulation::Data::Layers::BiomeIds;
    Simulation::Data::Array2D<std::array<std::uint8_t, 4>> firsts(
        world.getLayer("biome", 0, {0, 0})->readRow(Biome::biome1Id.row));
    const auto* cells = firsts.data();
    const bool grown = std::any_of(cells, cells + std::size_t(firsts.size.x) * std::size_t(firsts.size.y),
                                   [](const auto& cell) { return cell[Biome::biome1Id.channel] != BiomeIds::barren; });
    if (updates.jobCount() > 0 || !grown)
        throw std::runtime_error(std::string("the biome pass left ") + world.config.name + " barren");
}

void writeSample(const Sample& sample, const std::filesystem::path& folder, Util::Config& settings,
                 std::optional<ScenarioDescription> scenario = {}, const std::vector<Currency::Type>& nearby = {}) {
    Simulation::Worlds::Config::Root config;
    config.setup = Simulation::Worlds::Config::Setup(sample.generator, {sample.width, sample.width});
    config.setup.seed = sample.seed;
    config.geology.geology = sample.geology;
    config.rainfall.presetKind = sample.rainfallPreset;
    config.sealevelMeanTemperatureCelsiusPoints = sample.climate.seaLevelCelsius;
    config.name = sample.stem;
    Simulation::Worlds::World world(settings);
    Simulation::Worlds::Generators::Factory::create(sample.generator)->createWorld(world, config);
    if (sample.seaShare > 0.0f)
        fillTheSea(world, sample.seaShare);
    if (sample.climate.rain > 0.0f)
        setTheRain(world, sample.climate);
    if (sample.climate.outcrops > 0.0f)
        bareTheOutcrops(world, sample.climate.outcrops);
    // After the sea, so the biomes see the water the world starts with.
    growBiomes(world);
    if (scenario) {
        const glm::vec3 site = settlementSite(world, sample.width, nearby);
        scenario->buildings.push_back({std::int32_t(Simulation::Objects::Components::Building::SETTLEMENT), site});
        // The play mode starts the scenario looking over its settlement from
        // the south-east: nearer than a sandbox's first view, and where the
        // lessons send the player to what grows by the settlement, near
        // enough to see it.
        scenario->cameraSettings =
            nearby.empty() ? Controls::TerrainCameraSettings::facing(3, false, site, 0.6f * float(sample.width))
                           : openingView(world, sample.width, site);
    }
    auto file = Simulation::Worlds::Serialisation::SaveFile::setData(
        Simulation::Worlds::Serialisation::SaveData::fromWorld(world));
    file.path = folder / (std::string(sample.stem) + ".dhs");
    file.scenario = std::move(scenario);
    file.extra.imageData = thumbnailOf(world, sample.width);
    file.write();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <samples folder> <scenarios folder>\n", argv[0]);
        return 2;
    }
    // The worlds' settings come from a user folder of the tool's own, never
    // the builder's.
    char pattern[] = "/tmp/durnholt-samples-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::fprintf(stderr, "could not make a temporary folder\n");
        return 1;
    }
    setenv("XDG_DATA_HOME", pattern, 1);
    int status = 0;
    try {
        const std::filesystem::path folder = argv[1], scenarioFolder = argv[2];
        std::filesystem::create_directories(folder);
        std::filesystem::create_directories(scenarioFolder);
        // Kept to the end: the game's caches of GL objects go at exit and
        // need the context then.
        static auto* context = new Kit::HeadlessContext();
        (void)context;
        Util::Config settings;
        for (const Sample& sample : samples)
            writeSample(sample, folder, settings);
        for (const Scenario& scenario : scenarios)
            writeSample(scenario.world, scenarioFolder, settings, describe(scenario), scenario.nearby);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        status = 1;
    }
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
    return status;
}
