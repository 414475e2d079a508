// The world the player gets from the sandbox's real run: the plates pushed
// by the collision pass on the GPU, the picture turned into land by Start
// Game, the land and sea read back from the new world's water layer. Frames
// are driven by calling update; the run is waited for by its state.
#include "SandboxSupport.h"

#include "Games/Components/GameData.h"
#include "Games/Components/Sandbox/Collision/Component.h"
#include "Games/Components/Sandbox/Collision/Generator.h"
#include "Games/Components/Sandbox/Collision/LandShape.h"
#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/UpdateService.h"
#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Worlds/Config/Root.h"
#include "Simulation/Data/Layers/BiomeIds.h"
#include "Simulation/Data/UpdateService.h"
#include "Simulation/Objects/SettlementWorld.h"
#include "Simulation/Objects/Systems/GeneratesCurrency.h"
#include "Simulation/Worlds/World.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <vector>

namespace {

using namespace Games::Components::Sandbox::Collision;
using Simulation::Worlds::Config::Root;
namespace Water = Simulation::Data::Layers::Layout::Water;
namespace Biome = Simulation::Data::Layers::Layout::Biome;
namespace BiomeIds = Simulation::Data::Layers::BiomeIds;
using Simulation::Objects::Components::Building;
using Row = Simulation::Data::Array2D<std::array<float, 4>>;

struct WorldCase {
    const char* name;
    bool run;
};

class PlayedCollisionWorld : public SandboxSupport::SandboxTest {
protected:
    void TearDown() override { sandbox.reset(); }

    // New map, Run until the push pauses itself (or not at all), Start Game.
    std::shared_ptr<Simulation::Worlds::World> playedWorld(bool run, int width) {
        sandbox = std::make_unique<Component>(registry);
        sandbox->update(time);
        if (run) {
            sandbox->start();
            for (int frame = 0; frame < 10 * Component::stepLimit && sandbox->isRunning(); ++frame)
                sandbox->update(time);
            EXPECT_FALSE(sandbox->isRunning());
            EXPECT_EQ(sandbox->getStepCount(), Component::stepLimit);
        }
        settings.setup = Simulation::Worlds::Config::Setup("Slope", {width, width});
        sandbox->startGame(settings);
        if (controller.requests.size() != 1)
            return nullptr;
        const auto data =
            std::dynamic_pointer_cast<Games::Components::GameData>(controller.requests[0].value.sharedData);
        return data && data->world ? *data->world : nullptr;
    }

    Root settings;
    Simulation::Data::TimeElapsed time;
    std::unique_ptr<Component> sandbox;
};

class CollisionRidges : public PlayedCollisionWorld {};

class CollisionWorld : public PlayedCollisionWorld, public ::testing::WithParamInterface<WorldCase> {};

// The land of the world's water layer, in height units.
HeightGrid landOf(Simulation::Worlds::World& world) {
    const Row heights(world.getLayer("water", 0, {0, 0})->readRow(0));
    HeightGrid land(heights.size, 1);
    for (int y = 0; y < heights.size.y; ++y)
        for (int x = 0; x < heights.size.x; ++x)
            land.at({x, y}) = heights.at({x, y})[size_t(Water::landHeight.element)];
    return land;
}

// The share of neighbouring cells (along the rows and the columns) whose
// heights differ by more than `rise`.
float shareSteeperThan(const HeightGrid& land, float rise) {
    int pairs = 0, steeper = 0;
    for (int y = 0; y < land.size.y; ++y)
        for (int x = 0; x < land.size.x; ++x)
            for (const glm::ivec2 next : {glm::ivec2(x + 1, y), glm::ivec2(x, y + 1)})
                if (next.x < land.size.x && next.y < land.size.y) {
                    ++pairs;
                    steeper += std::fabs(land.at(next) - land.at({x, y})) > rise ? 1 : 0;
                }
    return float(steeper) / float(std::max(pairs, 1));
}

// Steps beyond the bound by less than this are float rounding of the heights.
constexpr float rounding = 0.01f;

TEST_P(CollisionWorld, TheLandRisesNoSteeperThanTheBoundAndTheFloorOffThePlatesIsUnderTheSea) {
    const WorldCase c = GetParam();
    const auto world = playedWorld(c.run, 2048);
    ASSERT_TRUE(world);
    const Row heights(world->getLayer("water", 0, {0, 0})->readRow(0));
    ASSERT_EQ(heights.size, glm::ivec2(128));
    const float cell = Generator::cellWidth(settings);
    const float noise = Generator::shoreLift(settings);

    HeightGrid land(heights.size, 1);
    float lowestDry = 1e9f, highest = -1e9f, highestMiddle = -1e9f;
    int sea = 0;
    for (int y = 0; y < heights.size.y; ++y)
        for (int x = 0; x < heights.size.x; ++x) {
            const auto& h = heights.at({x, y});
            const float ground = h[size_t(Water::landHeight.element)];
            const float depth = h[size_t(Water::waterDepth.element)];
            land.at({x, y}) = ground;
            highest = std::max(highest, ground);
            if (y >= 32 && y < 96)
                highestMiddle = std::max(highestMiddle, ground);
            if (depth <= 0.0f)
                lowestDry = std::min(lowestDry, ground);
            else {
                ++sea;
                // The sea's surface is level at the sea level, give or take
                // the rain of the world's first steps.
                EXPECT_NEAR(ground + depth, Generator::seaLevel, 0.5f) << x << "," << y;
            }
        }
    const float steepest = steepestStep(land);
    std::fprintf(stderr, "%s: steepest %.2f per %.0f, dry land from %.1f, highest %.1f, middle %.1f, %d sea cells\n",
                 c.name, steepest, cell, lowestDry, highest, highestMiddle, sea);
    EXPECT_LE(steepest, Generator::steepestSlope * cell + rounding);
    // No dry land below the sea: what lies lower is under water.
    EXPECT_GE(lowestDry, Generator::seaLevel - rounding);
    // The gap between the plates at least is sea.
    EXPECT_GT(sea, 128);
    if (c.run)
        EXPECT_GT(highestMiddle, 10.0f * noise) << "the crust squeezed up where the plates met";
    else
        EXPECT_LE(highest, 3.0f * noise) << "flat plates are low land";
}

// A day into play, when the biome pass has first run, the ridges the plates
// pushed up are bare rock on their steep flanks while the low plates keep
// their cover: a quarry and a mine set down on a ridge dig stone and iron,
// a quarry in the lowland none.
TEST_F(CollisionRidges, AreRockWhereQuarriesAndMinesDig) {
    const auto world = playedWorld(true, 2048);
    ASSERT_TRUE(world);
    auto& updates = *world->updateService;
    updates.updateAsync("biome", 0, {0, 0}, 1);
    for (int round = 0; round < 100000 && updates.jobCount() > 0; ++round) {
        updates.process(std::numeric_limits<float>::max());
        glFinish();
    }
    using Texels = Simulation::Data::Array2D<std::array<std::uint8_t, 4>>;
    const auto layer = world->getLayer("biome", 0, {0, 0});
    const Texels firsts(layer->readRow(Biome::biome1Id.row)), seconds(layer->readRow(Biome::biome2Id.row));
    const glm::ivec2 size = firsts.size;
    const auto rockAround = [&](glm::ivec2 centre, int reach) {
        int rock = 0;
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx) {
                const glm::ivec2 p = glm::clamp(centre + glm::ivec2(dx, dy), glm::ivec2(0), size - 1);
                rock += firsts.at(p)[Biome::biome1Id.channel] == BiomeIds::bareRock ? 1 : 0;
            }
        return rock;
    };
    // Two spots of ridge, as the buildings of a run harvest a cell once.
    std::vector<glm::ivec2> ridges;
    std::optional<glm::ivec2> lowland;
    int rockCells = 0;
    for (int y = 2; y < size.y - 2; ++y)
        for (int x = 2; x < size.x - 2; ++x) {
            rockCells += firsts.at({x, y})[Biome::biome1Id.channel] == BiomeIds::bareRock ? 1 : 0;
            const bool apart = ridges.empty() || glm::length(glm::vec2(ridges[0] - glm::ivec2(x, y))) > 6.0f;
            if (ridges.size() < 2 && apart && rockAround({x, y}, 2) == 25)
                ridges.emplace_back(x, y);
            if (!lowland && rockAround({x, y}, 3) == 0 &&
                firsts.at({x, y})[Biome::biome1Id.channel] == BiomeIds::temperateForest)
                lowland = glm::ivec2(x, y);
        }
    std::fprintf(stderr, "bare rock: %d of %d cells\n", rockCells, size.x * size.y);
    ASSERT_EQ(ridges.size(), 2u) << "no ridge bare over a building's reach";
    ASSERT_TRUE(lowland) << "no wooded lowland";

    Simulation::Objects::SettlementWorld economy(size.x);
    economy.addRoot();
    economy.addBuilding(Building::SETTLEMENT, glm::vec2(*lowland) + 0.5f);
    // The small economy counts a map unit a cell.
    for (const Texels* rows : {&firsts, &seconds}) {
        auto unitCells = std::make_unique<Texels>(size, 1);
        std::copy_n(rows->data(), std::size_t(size.x) * std::size_t(size.y), unitCells->data());
        economy.registry.dataCache->store("biome", 0, rows == &firsts ? Biome::biome1Id.row : Biome::biome2Id.row,
                                          {0, 0}, std::move(unitCells));
    }
    const auto quarry = economy.addBuilding(Building::QUARRY, glm::vec2(ridges[0]) + 0.5f);
    const auto mine = economy.addBuilding(Building::MINE, glm::vec2(ridges[1]) + 0.5f);
    const auto idle = economy.addBuilding(Building::QUARRY, glm::vec2(*lowland) + 0.5f);
    Simulation::Objects::Systems::GeneratesCurrency::run(economy.registry);
    EXPECT_GT(economy.efficiency(quarry).production.value1, 0.0) << "the quarry on the ridge digs";
    EXPECT_GT(economy.efficiency(mine).production.value1, 0.0) << "the mine on the ridge digs";
    EXPECT_EQ(economy.efficiency(idle).production.value1, 0.0) << "the quarry in the wooded lowland finds no rock";
}

// Start Game keeps the bound; the world's first steps (its water finding
// its way, the land wearing) steepen some ridge flanks past it. What holds
// after them is what the README states: on the player's default map 0.3 %
// of neighbouring cells steeper than 3 in 4 after 200 steps, the steepest
// 0.96 in 1 (held here with room: 1 %, 1.2).
TEST_F(PlayedCollisionWorld, AfterItsFirstStepsTheRunWorldStaysWithinWhatTheReadmeStates) {
    const auto world = playedWorld(true, 8192);
    ASSERT_TRUE(world);
    const float cell = Generator::cellWidth(settings);
    world->setPaused(false);
    world->startThreads();
    for (const int steps : {0, 200}) {
        for (int frame = 0; frame < 40 * steps && world->stepCount < steps; ++frame) {
            world->update();
            for (int round = 0; round < 100000 && world->updateService->jobCount() > 0; ++round) {
                world->updateService->process(std::numeric_limits<float>::max());
                glFinish();
            }
        }
        ASSERT_GE(world->stepCount, steps);
        const HeightGrid land = landOf(*world);
        const float share = shareSteeperThan(land, Generator::steepestSlope * cell + rounding);
        const float steepest = steepestStep(land) / cell;
        std::fprintf(stderr, "after %d steps: %.1f %% of neighbouring cells steeper than %.2f, steepest %.2f\n",
                     steps, 100.0f * share, Generator::steepestSlope, steepest);
        EXPECT_LE(share, 0.01f) << steps;
        EXPECT_LE(steepest, 1.2f) << steps;
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, CollisionWorld, ::testing::Values(WorldCase{"run", true}, WorldCase{"unrun", false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
