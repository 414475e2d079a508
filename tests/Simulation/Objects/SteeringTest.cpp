/*
 * Runs the steering systems on tiny registries and compares what they leave in the components with
 * values worked out by hand. LimitedArea, Avoids and Separation each write a force into their own
 * component, and the last two find neighbours through an index of the placed objects.
 * VelocityUpdate turns the heading toward such forces, moves the object and eases its rotation.
 * Its tests set the force directly or leave it out, so a failure there does not depend on the
 * systems that compute forces.
 */
#include "Platform/Entities/Registry.h"
#include "Simulation/Objects/Components/Location.h"
#include "Simulation/Objects/Components/Velocity.h"
#include "Simulation/Objects/EveryObjectCache.h"
#include "Simulation/Objects/Systems/Avoids.h"
#include "Simulation/Objects/Systems/LimitedArea.h"
#include "Simulation/Objects/Systems/Separation.h"
#include "Simulation/Objects/Systems/VelocityUpdate.h"
#include "Simulation/Objects/VectorChecks.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <vector>

namespace {

using namespace Simulation::Objects;
using Components::Location;
using Components::Velocity;

// A position is split into a local part and a whole-number offset, and their sum is the place in
// the world. Tests vary the split to show which part a system reads.
Entities::Registry::Id placed(Entities::Registry& entities, glm::vec3 local, glm::ivec3 offset = glm::ivec3(0)) {
    const auto entity = entities.create();
    auto& location = entities.emplace<Location>(entity, Location(local));
    location.position.offset = offset;
    return entity;
}

struct AreaCase {
    const char* name;
    glm::vec3 position;
    glm::vec3 force;
};

class LimitedAreaForce : public ::testing::TestWithParam<AreaCase> {};

// The offset of 512 lies far outside the 0 to 128 box, so the zero forces expected for inside
// positions hold only if the box is compared with the local position.
TEST_P(LimitedAreaForce, PointsBackIntoTheMarginShrunkBox) {
    Entities::Registry entities;
    const auto entity = placed(entities, GetParam().position, glm::ivec3(512, 0, 512));
    auto& area = entities.emplace<Systems::LimitedArea>(entity);
    area.minimum = glm::vec3(0, -64, 0);
    area.maximum = glm::vec3(128, 4160, 128);
    // Moves each face inward by 8, which leaves 8 to 120 on x and z and -56 to 4152 on y.
    area.margin = 8.0f;
    // The expected forces are plain distances, so this large weight would show at once if it were
    // multiplied into the force here.
    area.weight = 1000.0f;
    Systems::LimitedArea::run(entities);
    expectVec(entities.get<Systems::LimitedArea>(entity).force, GetParam().force, 1e-5f);
}

// Each axis is handled alone and gives the signed distance back to the nearest shrunk face, or 0
// within it. For (-3, 10, 130), x gives 8 - (-3) = 11 and z gives 120 - 130 = -10. The boundary
// itself counts as inside.
INSTANTIATE_TEST_SUITE_P(
    Positions, LimitedAreaForce,
    ::testing::Values(AreaCase{"Inside", {64, 10, 64}, {0, 0, 0}},
                      AreaCase{"OnTheShrunkBoundary", {120, 10, 8}, {0, 0, 0}},
                      AreaCase{"OneBeyondOnX", {121, 10, 64}, {-1, 0, 0}},
                      AreaCase{"BelowTheLowCornerGrowsLinearly", {2.5f, -60, 64}, {5.5f, 4, 0}},
                      AreaCase{"OutsideTwoWays", {-3, 10, 130}, {11, 0, -10}}),
    [](const auto& info) { return std::string(info.param.name); });

// Neighbours are given relative to the object under test. Both expected forces are unit vectors,
// or zero where nothing pushes.
struct NeighbourCase {
    const char* name;
    glm::vec3 heading;
    float speed;
    std::vector<glm::vec3> neighbours;
    glm::vec3 avoid;
    glm::vec3 separate;
};

class NeighbourForces : public ::testing::TestWithParam<NeighbourCase> {};

TEST_P(NeighbourForces, SteerAwayFromWhatIsAheadAndWhatIsClose) {
    Entities::Registry entities;
    const glm::ivec3 offset(128, 0, 256);
    const auto self = placed(entities, {10, 5, 10}, offset);
    entities.emplace<Velocity>(self, Velocity(GetParam().heading, GetParam().speed));
    entities.emplace<Systems::Avoids>(self);
    entities.emplace<Systems::Separation>(self).radius = 1.0f;
    // Neighbours under another chunk's offset: only world positions count.
    for (const auto& neighbour : GetParam().neighbours)
        placed(entities, glm::vec3(10, 5, 10) + neighbour + glm::vec3(128, 0, 0), offset - glm::ivec3(128, 0, 0));
    // Built after all objects are placed, and shared by both systems.
    EveryObjectCache index(entities);
    Systems::Avoids::run(entities, index);
    Systems::Separation::run(entities, index);
    // World positions some hundred cells out keep about four decimals.
    expectVec(entities.get<Systems::Avoids>(self).force, GetParam().avoid, 1e-3f);
    expectVec(entities.get<Systems::Separation>(self).force, GetParam().separate, 1e-3f);
}

// Avoidance measures from the nearest point on the path covered in one second, separation from the
// object itself. In the first case the path ends at (0.3, 0, 0) and the neighbour is 0.4 to the
// side, whose square is 0.16, so avoidance points along -z. Separation sees the full offset of
// length 0.5 and gives (-0.6, 0, -0.8). A neighbour right on the path leaves no sideways
// direction, and one behind is measured from the start, as the path does not reach backward.
INSTANTIATE_TEST_SUITE_P(
    Neighbours, NeighbourForces,
    ::testing::Values(
        // 0.16 off the end of the second ahead: pushed sideways, then normalised.
        NeighbourCase{"OffTheEndOfThePath", {1, 0, 0}, 0.3f, {{0.3f, 0, 0.4f}}, {0, 0, -1}, {-0.6f, 0, -0.8f}},
        NeighbourCase{"OnThePathAddsNothing", {1, 0, 0}, 0.9f, {{0.5f, 0, 0}}, {0, 0, 0}, {-1, 0, 0}},
        NeighbourCase{"SamePlaceAddsNothing", {1, 0, 0}, 0.3f, {{0, 0, 0}}, {0, 0, 0}, {0, 0, 0}},
        NeighbourCase{"StandingStillAvoidsNothing", {1, 0, 0}, 0.0f, {{0.1f, 0, 0.2f}}, {0, 0, 0},
                      glm::normalize(glm::vec3(-0.1f, 0, -0.2f))},
        NeighbourCase{"FarNeighboursCountForNeither", {1, 0, 0}, 0.3f, {{1, 0, 0.1f}, {0, 0, -1.5f}}, {0, 0, 0},
                      {0, 0, 0}},
        // Pushes of equal size from opposite sides cancel: no push, not NaN.
        NeighbourCase{"OppositeNeighboursCancel", {1, 0, 0}, 0.3f, {{0, 0, 0.2f}, {0, 0, -0.2f}}, {0, 0, 0}, {0, 0, 0}},
        NeighbourCase{"BehindTheStartUsesTheStart", {0, 0, 1}, 0.5f, {{0.3f, 0, -0.2f}},
                      glm::normalize(glm::vec3(-0.3f, 0, 0.2f)), glm::normalize(glm::vec3(-0.3f, 0, 0.2f))}),
    [](const auto& info) { return std::string(info.param.name); });

// The pushes fit one minus the squared distance at radius 1: 1 - 0.25 = 0.75 and 1 - 0.81 = 0.19.
// The direction of the sum depends on their ratio, so a linear fall-off, giving 0.5 and 0.1, would
// fail although the result is normalised.
TEST(SeparationSystem, CloserNeighboursPushHarder) {
    Entities::Registry entities;
    const auto self = placed(entities, {0, 0, 0});
    entities.emplace<Velocity>(self, Velocity(glm::vec3(1, 0, 0), 0.0f));
    entities.emplace<Systems::Separation>(self).radius = 1.0f;
    placed(entities, {0.5f, 0, 0});  // pushes 0.75 toward -x
    placed(entities, {0, 0, -0.9f}); // pushes 0.19 toward +z
    EveryObjectCache index(entities);
    Systems::Separation::run(entities, index);
    expectVec(entities.get<Systems::Separation>(self).force, glm::normalize(glm::vec3(-0.75f, 0, 0.19f)),
              1e-5f);
}

struct TurnCase {
    const char* name;
    glm::vec3 heading;
    // The desired heading comes from a LimitedArea force of this size.
    glm::vec3 force;
    // The heading after one step. The wanted heading is the direction of the current heading plus
    // the weighted force, so (1, 0, 0) with force (-1, 0, 1) aims at +z.
    glm::vec3 expected;
};

class HeadingTurn : public ::testing::TestWithParam<TurnCase> {};

TEST_P(HeadingTurn, TurnsTowardTheForcesByAtMostTheLimit) {
    Entities::Registry entities;
    const auto entity = placed(entities, {0, 0, 0});
    entities.emplace<Velocity>(entity, Velocity(GetParam().heading, 0.0f));
    auto& area = entities.emplace<Systems::LimitedArea>(entity);
    // Written by hand and kept, since LimitedArea::run is not called here and would compute it
    // anew. The weight of 1 leaves its size unchanged.
    area.force = GetParam().force;
    area.weight = 1.0f;
    entities.emplace<Systems::VelocityUpdate>(entity);
    Systems::VelocityUpdate::run(entities);
    expectVec(entities.get<Velocity>(entity).direction, GetParam().expected, 1e-5f);
}

const float degree = 3.14159265f / 180.0f;

// A turn smaller than the one-degree limit lands on the target without overshooting, and a larger
// one stops at the limit. For an exactly opposite target there is no single shortest way round,
// and the heading is expected to stay as it is.
INSTANTIATE_TEST_SUITE_P(
    Turns, HeadingTurn,
    ::testing::Values(
        TurnCase{"NoForceKeepsTheHeading", {1, 0, 0}, {0, 0, 0}, {1, 0, 0}},
        TurnCase{"HalfADegreeLandsExactly", {1, 0, 0},
                 glm::vec3(std::cos(0.5f * degree), 0, std::sin(0.5f * degree)) - glm::vec3(1, 0, 0),
                 {std::cos(0.5f * degree), 0, std::sin(0.5f * degree)}},
        // pi/3 per second is one degree per step.
        TurnCase{"RightAngleTurnsOneDegree", {1, 0, 0}, {-1, 0, 1}, {std::cos(degree), 0, std::sin(degree)}},
        TurnCase{"OppositeDoesNotTurn", {1, 0, 0}, {-2, 0, 0}, {1, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// No force component is attached, so the heading stays as set. A speed of 6 over a sixtieth of a
// second moves z by 0.1, from 3 to 3.1.
TEST(VelocityUpdateSystem, MovesOneStepAlongTheHeadingAndEasesTheRotationTowardIt) {
    Entities::Registry entities;
    const auto entity = placed(entities, {1, 2, 3}, glm::ivec3(128, 0, 128));
    entities.emplace<Velocity>(entity, Velocity(glm::vec3(0, 0, 1), 6.0f));
    entities.emplace<Systems::VelocityUpdate>(entity);
    Systems::VelocityUpdate::run(entities);
    const auto& location = entities.get<Location>(entity);
    expectVec(location.position.local, {1, 2, 3.1f}, 1e-5f);
    // Only the local part moves; the offset is left alone.
    EXPECT_EQ(location.position.offset, glm::ivec3(128, 0, 128));
    // Heading +z is yaw 0: the identity rotation is already there.
    EXPECT_NEAR(location.rotation.w, 1.0f, 1e-6f);

    auto& velocity = entities.get<Velocity>(entity);
    velocity.direction = glm::vec3(1, 0, 0);
    // Stops the movement so that the second run shows the rotation alone.
    velocity.speed = 0.0f;
    Systems::VelocityUpdate::run(entities);
    // Heading +x is a yaw of 90 degrees about y. One step covers a tenth of the way, so the
    // rotation reaches 9 degrees although the heading itself has already changed in full.
    const glm::quat target = glm::angleAxis(3.14159265f / 2.0f, glm::vec3(0, 1, 0));
    const glm::quat expected = glm::slerp(glm::quat(1, 0, 0, 0), target, 0.1f);
    EXPECT_NEAR(location.rotation.x, expected.x, 1e-6f);
    EXPECT_NEAR(location.rotation.y, expected.y, 1e-6f);
    EXPECT_NEAR(location.rotation.z, expected.z, 1e-6f);
    EXPECT_NEAR(location.rotation.w, expected.w, 1e-6f);
}

} // namespace
