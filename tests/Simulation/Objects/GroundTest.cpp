/*
 * Checks three systems that act on an object's components: one sets its height and tilts its
 * heading from the ground, one pushes it aside from deepening water, and one re-enters it in the
 * spatial cache. The first two read terrain that a function from cell to ground height and water
 * depth supplies, which has to be set on the SettlementWorld before the system runs on its height
 * cache. Each test fills a fresh registry, runs the system directly and reads the outcome from the
 * components, or from the updates EveryObjectCache lists.
 */
#include "Simulation/Objects/Components/Location.h"
#include "Simulation/Objects/Components/Velocity.h"
#include "Simulation/Objects/EveryObjectCache.h"
#include "Simulation/Objects/SettlementWorld.h"
#include "Simulation/Objects/Systems/AvoidsWater.h"
#include "Simulation/Objects/Systems/FollowsGround.h"
#include "Simulation/Objects/Systems/Moves.h"
#include "Simulation/Objects/VectorChecks.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using namespace Simulation::Objects;
using Components::Location;
using Components::Velocity;

struct GroundCase {
    const char* name;
    // Returns a cell's ground height in x and its water depth in y.
    std::function<glm::vec2(glm::ivec2)> ground;
    bool belowZero;
    glm::vec3 heading;
    float speed;
    float height;
    glm::vec3 headingAfter;
};

class GroundFollowing : public ::testing::TestWithParam<GroundCase> {};

TEST_P(GroundFollowing, StandsOnTheGroundAndTiltsAlongTheSlopeAhead) {
    SettlementWorld world;
    world.setGround(GetParam().ground);
    auto& entities = world.registry.entities;
    const auto animal = entities.create();
    // The starting height of 100 lies far above the ground of every case, so the expected height
    // can only come from the system.
    auto& placed = entities.emplace<Location>(animal, Location({2.25f, 100.0f, 20.5f}));
    // The offset counts toward the sampled place: world x is 16 + 2.25 = 18.25, and at 0.5 a cell
    // the slope is 9.125 high there. The local x alone would give 1.125.
    placed.position.offset = glm::ivec3(16, 0, 0);
    entities.emplace<Velocity>(animal, Velocity(GetParam().heading, GetParam().speed));
    entities.emplace<Systems::FollowsGround>(animal).belowZero = GetParam().belowZero;
    Systems::FollowsGround::run(entities, *world.registry.heightCache);
    EXPECT_NEAR(entities.get<Location>(animal).position.local.y, GetParam().height, 1e-4f);
    expectVec(entities.get<Velocity>(animal).direction, GetParam().headingAfter, 1e-4f);
}

const auto flat = [](glm::ivec2) { return glm::vec2(5, 0); };
// Rises half a unit a cell along x.
const auto slope = [](glm::ivec2 cell) { return glm::vec2(0.5f * cell.x, 0); };
// Ground below zero everywhere, so belowZero alone decides between a height of -3 and one held at
// 0.
const auto pit = [](glm::ivec2) { return glm::vec2(-3, 0); };

INSTANTIATE_TEST_SUITE_P(
    Terrain, GroundFollowing,
    ::testing::Values(GroundCase{"Flat", flat, true, {1, 0, 0}, 6, 5, {1, 0, 0}},
                      GroundCase{"Uphill", slope, true, {1, 0, 0}, 6, 9.125f, glm::normalize(glm::vec3(1, 0.5f, 0))},
                      GroundCase{"Downhill", slope, true, {-1, 0, 0}, 6, 9.125f,
                                 glm::normalize(glm::vec3(-1, -0.5f, 0))},
                      GroundCase{"AcrossTheSlope", slope, true, {0, 0, 1}, 6, 9.125f, {0, 0, 1}},
                      GroundCase{"StandingStillKeepsItsHeading", slope, true, {1, 0, 0}, 0, 9.125f, {1, 0, 0}},
                      GroundCase{"HeldAboveZero", pit, false, {1, 0, 0}, 0, 0, {1, 0, 0}},
                      GroundCase{"FollowedBelowZero", pit, true, {1, 0, 0}, 0, -3, {1, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

struct WaterCase {
    const char* name;
    glm::vec3 heading;
    float speed;
    glm::vec3 force;
};

class WaterAhead : public ::testing::TestWithParam<WaterCase> {};

// The animal stands at x 20, where the water is 0.1 deep. Toward larger x it deepens, toward
// smaller x it falls to dry land, and along z it stays 0.1, so only the first heading earns a
// force.
TEST_P(WaterAhead, TurnsARightAngleOnlyWhenTheWaterAheadIsDeeper) {
    SettlementWorld world;
    // Dry below x 20; from there the water deepens by 0.1 a cell.
    world.setGround([](glm::ivec2 cell) { return glm::vec2(1, cell.x < 20 ? 0.0f : 0.1f * (cell.x - 19)); });
    auto& entities = world.registry.entities;
    const auto animal = entities.create();
    entities.emplace<Location>(animal, Location({20.0f, 0.0f, 30.0f}));
    entities.emplace<Velocity>(animal, Velocity(GetParam().heading, GetParam().speed));
    auto& avoids = entities.emplace<Systems::AvoidsWater>(animal);
    // A value no case computes tells a force reset to zero apart from one the system left
    // untouched.
    avoids.force = glm::vec3(7, 7, 7);
    Systems::AvoidsWater::run(entities, *world.registry.heightCache);
    expectVec(entities.get<Systems::AvoidsWater>(animal).force, GetParam().force, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Headings, WaterAhead,
    ::testing::Values(WaterCase{"IntoDeeperWater", {1, 0, 0}, 2, {0, 0, -1}},
                      WaterCase{"BackToTheShore", {-1, 0, 0}, 2, {0, 0, 0}},
                      WaterCase{"AlongTheShore", {0, 0, 1}, 2, {0, 0, 0}},
                      // Standing still, the last force stays.
                      WaterCase{"StandingStill", {1, 0, 0}, 0, {7, 7, 7}}),
    [](const auto& info) { return std::string(info.param.name); });

// Nothing moves between the two runs, yet the indexed object is entered in both. The object with
// inObjectCache cleared and the one with a NaN coordinate must never reach the index.
TEST(MovesSystem, ReentersEveryIndexedObjectWithAValidPosition) {
    Entities::Registry entities;
    const auto indexed = entities.create(), unindexed = entities.create(), lost = entities.create();
    entities.emplace<Location>(indexed, Location({1, 2, 3}));
    entities.emplace<Location>(unindexed, Location({1, 2, 3})).inObjectCache = false;
    entities.emplace<Location>(lost, Location({std::numeric_limits<float>::quiet_NaN(), 2, 3}));
    for (const auto entity : {indexed, unindexed, lost})
        entities.emplace<Systems::Moves>(entity);
    EveryObjectCache index(entities);
    Systems::Moves::run(entities, index);
    Systems::Moves::run(entities, index);
    EXPECT_EQ(index.updated, (std::vector<Entities::Entity>{indexed, indexed}));
}

} // namespace
