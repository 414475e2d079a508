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
#include "Platform/Kit/HeadlessContext.h"
#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Objects/Components/Building.h"
#include "Simulation/Objects/Components/Currency.h"
#include "Simulation/Worlds/Config/Root.h"
#include "Simulation/Worlds/Generators/Factory.h"
#include "Simulation/Worlds/Serialisation/SaveData.h"
#include "Simulation/Worlds/Serialisation/SaveFile.h"
#include "Simulation/Worlds/World.h"
#include "Util/Config.h"

#include "Games/Components/GameUI/SidebarButton.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Sample {
    const char* stem;
    const char* generator;
    int width;
    int seed;
    int geology;
    int rainfallPreset;
};

constexpr Sample samples[] = {
    {"test_world", "slope", 2048, 1, 0, 1},
    {"river_valley", "slope3", 2048, 7, 2, 2},
    {"island", "islands", 2048, 3, 1, 0},
    {"Appalachia", "mountains", 2048, 5, 2, 2},
};

using Simulation::Worlds::Serialisation::ScenarioDescription;
using Button = Games::Components::GameUI::SidebarButton;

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
};

// Every scenario starts with its settlement standing, so its treasury is
// there from the first frame: the first lesson's edits are paid from it
// before the player may build anything.
const Scenario scenarios[] = {
    {{"scenario_first", "slope", 2048, 11, 0, 1}, 1, "", "scenario_first", 0,
     {Button::BUILD, Button::BUILD_SETTLEMENT, Button::BUILD_FARM, Button::BUILD_LUMBERJACK, Button::BUILD_ROAD},
     2400, 0, 0, 0},
    {{"settlements", "slope3", 2048, 12, 2, 2}, 2, "scenario_first", "settlements", 0,
     {Button::BUILD_STABLE, Button::BUILD_MINE, Button::BUILD_QUARRY}, 2000, 600, 200, 150},
    {{"town", "islands", 2048, 13, 1, 0}, 3, "settlements", "", 300, {Button::BUILD_TEMPLE, Button::BUILD_MILL},
     2000, 800, 300, 150},
};

// The land cell nearest the map's centre that stands clear of the sea, in
// map units, for the settlement.
glm::vec3 settlementSite(Simulation::Worlds::World& world, int width) {
    const Simulation::Data::Array2D<std::array<float, 4>> cells(world.getLayer("water", 0, {0, 0})->readRow(0));
    const glm::ivec2 centre = cells.size / 2;
    const float unitsPerCell = float(width) / float(cells.size.x);
    constexpr float clearOfTheSea = 8.0f;
    for (int reach = 0; reach < std::max(cells.size.x, cells.size.y) / 2; ++reach)
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx) {
                if (std::max(std::abs(dx), std::abs(dy)) != reach)
                    continue;
                const glm::ivec2 cell = centre + glm::ivec2(dx, dy);
                if (cells.at(cell)[0] > clearOfTheSea)
                    return {float(cell.x) * unitsPerCell, 0.0f, float(cell.y) * unitsPerCell};
            }
    throw std::runtime_error(std::string("no land for a settlement in ") + world.config.name);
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
    // The play mode starts the scenario looking over its land from the
    // south-east, nearer than a sandbox's first view.
    const float side = float(scenario.world.width);
    description.cameraSettings =
        Controls::TerrainCameraSettings::facing(3, false, glm::vec3(side / 2.0f, 0.0f, side / 2.0f), 0.6f * side);
    using Currency = Simulation::Objects::Components::Currency;
    description.currency[Currency::MANA] = scenario.mana;
    description.currency[Currency::WOOD] = scenario.wood;
    description.currency[Currency::STONE] = scenario.stone;
    description.currency[Currency::IRON] = scenario.iron;
    return description;
}

void writeSample(const Sample& sample, const std::filesystem::path& folder, Util::Config& settings,
                 std::optional<ScenarioDescription> scenario = {}) {
    Simulation::Worlds::Config::Root config;
    config.setup = Simulation::Worlds::Config::Setup(sample.generator, {sample.width, sample.width});
    config.setup.seed = sample.seed;
    config.geology.geology = sample.geology;
    config.rainfall.presetKind = sample.rainfallPreset;
    config.name = sample.stem;
    Simulation::Worlds::World world(settings);
    Simulation::Worlds::Generators::Factory::create(sample.generator)->createWorld(world, config);
    if (scenario)
        scenario->buildings.push_back(
            {std::int32_t(Simulation::Objects::Components::Building::SETTLEMENT), settlementSite(world, sample.width)});
    auto file = Simulation::Worlds::Serialisation::SaveFile::setData(
        Simulation::Worlds::Serialisation::SaveData::fromWorld(world));
    file.path = folder / (std::string(sample.stem) + ".dhs");
    file.scenario = std::move(scenario);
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
            writeSample(scenario.world, scenarioFolder, settings, describe(scenario));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        status = 1;
    }
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
    return status;
}
