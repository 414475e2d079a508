// bench-link: durnholt_simulation
// The objects thread's step. The economy's run over a settlement of farms is
// read against its floor, one pass over every farm's cached cells with two
// texel reads each; a step of the whole system order over herds of animals
// is read against its two neighbour queries per animal. "ratio" is the
// floor's time over the step's: 1 would be a step that costs nothing more.
#include "Simulation/Objects/Components/Animatable.h"
#include "Simulation/Objects/Components/State.h"
#include "Simulation/Objects/Components/Velocity.h"
#include "Simulation/Objects/ObjectCache.h"
#include "Simulation/Objects/Systems/Animates.h"
#include "Simulation/Objects/Systems/Avoids.h"
#include "Simulation/Objects/Systems/CurrencyRun.h"
#include "Simulation/Objects/Systems/FollowsGround.h"
#include "Simulation/Objects/Systems/GeneratesCurrency.h"
#include "Simulation/Objects/Systems/LimitedArea.h"
#include "Simulation/Objects/Systems/Moves.h"
#include "Simulation/Objects/Systems/RunAll.h"
#include "Simulation/Objects/Systems/Separation.h"
#include "Simulation/Objects/Systems/StateMachine.h"
#include "Simulation/Objects/Systems/StateVelocity.h"
#include "Simulation/Objects/Systems/VelocityUpdate.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "AlternatingFrames.h"
#include "Simulation/Objects/SettlementWorld.h"

namespace {

using namespace Simulation::Objects;
using Components::Building;
using Components::Currency;
using Systems::GeneratesCurrency;

// Both worlds use this size, and the layouts below are laid out to fit it: the farthest farm, at
// (800, 650) with radius 96, ends at (896, 746), and eight herds of 128 cells fill one row
// exactly.
constexpr int side = 1024;

void EconomyRun(benchmark::State& state) {
    SettlementWorld world(side);
    world.addRoot();
    world.treasury().store[Currency::PEOPLE] = 2000.0;
    world.addBuilding(Building::SETTLEMENT, {512, 512});
    // The first value runs from 0 to 9 along x and repeats, so neighbouring cells in a row differ.
    world.setBiomes([](glm::ivec2 cell) { return std::array<std::uint8_t, 2>{std::uint8_t(cell.x % 10), 200}; },
                    {2, 55});
    // Farms of the table's reach, six to a row, crowding each other's fields.
    std::vector<Entities::Entity> farms;
    for (int i = 0; i < 24; ++i) {
        // The remainder picks the column and the quotient the row: farm 8 is in column 2, row 1,
        // at (440, 350). With a radius of 96, farms 120 apart across and 150 apart down overlap
        // both ways.
        farms.push_back(world.addBuilding(Building::FARM, {float(200 + 120 * (i % 6)), float(200 + 150 * (i / 6))}, i));
        // Set before the first run below, which is the one that looks for the cells.
        world.building(farms.back()).radius = 96.0;
    }
    // Kept out of the timing so that the steps measured later work from cached cells. The floor
    // also depends on it, since it walks those same lists.
    GeneratesCurrency::run(world.registry); // finds and caches every farm's cells

    auto& entities = world.registry.entities;
    // Both layers are looked up once here, so the floor pays for texel reads and not for the
    // lookup.
    const auto* layer0 = world.registry.dataCache->get("biome", 0, 0, {0, 0});
    const auto* layer1 = world.registry.dataCache->get("biome", 0, 1, {0, 0});
    float total = 0.0f;
    const auto step = [&] { GeneratesCurrency::run(world.registry); };
    // Reads one channel from each layer for each cached cell of every farm and does nothing else
    // with them. A cell that several farms cache is read once for each of them.
    const auto floor = [&] {
        for (const auto farm : farms)
            for (const auto& cell : entities.get<GeneratesCurrency>(farm).cells)
                total += Systems::texelAt<std::array<float, 4>>(*layer0, cell)[1] +
                         Systems::texelAt<std::array<float, 4>>(*layer1, cell)[1];
    };
    timeAgainstReference(state, "economy", step, "cells", floor);
    // Takes the first farm's count times the number of farms, not a sum over the farms.
    state.counters["cells"] = double(entities.get<GeneratesCurrency>(farms.front()).cells.size() * farms.size());
    benchmark::DoNotOptimize(total);
}

// WALKING leads only to IDLING, IDLING to WALKING or EATING with equal numbers, and EATING back to
// IDLING, so an animal has to idle between walking and eating. Each call builds a new table, one
// for each animal.
std::vector<Systems::StateMachine::StateEntry> wandering() {
    using S = BehaviourState;
    return {{S::WALKING, 1.2f, {{S::IDLING, 0.04f}}},
            {S::IDLING, 6.4f, {{S::WALKING, 0.5f}, {S::EATING, 0.5f}}},
            {S::EATING, 4.7f, {{S::IDLING, 0.85f}}}};
}

void HerdStep(benchmark::State& state) {
    SettlementWorld world(side);
    // A plane that rises evenly, so the ground differs from cell to cell: cell (100, 50) gets 5 +
    // 1 = 6.
    world.setGround([](glm::ivec2 cell) { return glm::vec2(0.05f * cell.x + 0.02f * cell.y, 0.0f); });
    auto& registry = world.registry;
    auto& entities = registry.entities;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> spread(0.0f, 128.0f), turn(-1.0f, 1.0f);
    std::vector<Entities::Handle> animals;
    // Forty herds of a hundred, each in its own chunk of 128 cells.
    for (int herd = 0; herd < 40; ++herd) {
        // Eight herds to a row and five rows: herd 13 gets the offset (640, 0, 128). No two herds
        // share a chunk.
        const glm::ivec3 chunk(128 * (herd % 8), 0, 128 * (herd / 8));
        for (int i = 0; i < 100; ++i) {
            auto animal = registry.createObject({spread(random), 0.0f, spread(random)}, DEER);
            // The position is split: the coordinates given at creation stay within 0 to 128, and
            // the chunk's corner goes into the offset. It is set before the animal enters the
            // object cache below.
            entities.get<Components::Location>(animal.entity()).position.offset = chunk;
            animal.emplace<Components::Velocity>(glm::normalize(glm::vec3(turn(random), 0.0f, turn(random))), 0.3f);
            animal.emplace<Components::State>(BehaviourState::WALKING, true);
            animal.emplace<Components::Animatable>(AnimationId::WALKING);
            animal.emplace<Systems::VelocityUpdate>();
            auto& area = animal.emplace<Systems::LimitedArea>();
            // The bounds cover the same 0 to 128 range the animals are spread over within their
            // chunk, so one box serves every herd.
            area.minimum = glm::vec3(0, -64, 0);
            area.maximum = glm::vec3(128, 4160, 128);
            area.margin = 8.0f;
            area.weight = 1000.0f;
            animal.emplace<Systems::Avoids>().weight = 1.0f;
            auto& separation = animal.emplace<Systems::Separation>();
            separation.weight = 0.0006f;
            // The same as the smaller of the two radii the floor queries below. Change them
            // together, or the floor no longer matches the step.
            separation.radius = 1.0f;
            animal.emplace<Systems::FollowsGround>();
            animal.emplace<Systems::StateMachine>(wandering());
            animal.emplace<Systems::Animates>();
            animal.emplace<Systems::Moves>();
            // Gives a speed to each state that wandering() can reach. Only WALKING moves an
            // animal; the other two hold it still.
            animal.emplace<Systems::StateVelocity>().speeds = {{BehaviourState::WALKING, 0.18f},
                                                              {BehaviourState::IDLING, 0.0f},
                                                              {BehaviourState::EATING, 0.0f}};
            registry.objectCache->add(animal);
            animals.push_back(animal);
        }
    }
    std::vector<ObjectCache::Handle> found;
    std::size_t neighbours = 0;
    // Runs the systems on the live world, so the animals move on from step to step and nothing is
    // reset in between.
    const auto step = [&] { Systems::runAll(registry); };
    // Two queries for each of the 4000 animals, 8000 in a pass. They read the positions the steps
    // have left behind, so both sides work on the same herds as these drift.
    const auto queries = [&] {
        for (const auto& animal : animals)
            for (float radius : {2.0f, 1.0f}) {
                found.clear();
                registry.objectCache->queryRadius(found, animal.get<Components::Location>(), radius, false);
                neighbours += found.size();
            }
    };
    timeAgainstReference(state, "step", step, "queries", queries);
    // Lets the step's time be read per animal: 8 ms over 4000 animals would be 2 microseconds
    // each.
    state.counters["animals"] = double(animals.size());
    benchmark::DoNotOptimize(neighbours);
}

} // namespace

BENCHMARK(EconomyRun)->Unit(benchmark::kMillisecond);
BENCHMARK(HerdStep)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
