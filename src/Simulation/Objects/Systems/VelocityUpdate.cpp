/*
 * Steers and moves objects. For each one it sums the weighted forces left by the steering systems,
 * turns the heading toward the result within a turn limit, moves the position along the new
 * heading and eases the visible rotation after it. The forces must have been worked out earlier in
 * the step. Headings are expected to have length one.
 */
#include "Simulation/Objects/Systems/VelocityUpdate.h"

#include "Platform/Entities/Registry.h"
#include "Simulation/Objects/Components/Location.h"
#include "Simulation/Objects/Components/Velocity.h"
#include "Simulation/Objects/Systems/Avoids.h"
#include "Simulation/Objects/Systems/AvoidsWater.h"
#include "Simulation/Objects/Systems/LimitedArea.h"
#include "Simulation/Objects/Systems/Separation.h"
#include "Util/Assert.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace Simulation::Objects::Systems {

namespace {

constexpr const char* source = "Simulation/Objects/Systems/VelocityUpdate";

bool hasNaN(glm::vec3 v) { return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z); }

// A steering component the object does not have adds nothing.
template <typename Steering>
void addForce(Entities::Registry& entities, Entities::Registry::Id entity, glm::vec3& sum) {
    if (const auto* steering = entities.try_get<Steering>(entity))
        sum += steering->weight * steering->force;
}

glm::vec3 steeringSum(Entities::Registry& entities, Entities::Registry::Id entity) {
    glm::vec3 sum(0.0f);
    addForce<LimitedArea>(entities, entity, sum);
    addForce<Avoids>(entities, entity, sum);
    addForce<Separation>(entities, entity, sum);
    addForce<AvoidsWater>(entities, entity, sum);
    return sum;
}

// Turns the heading toward the desired one by at most the turn limit of one
// step. A desired heading (nearly) opposite gives no turn: there is no one
// way round to take.
glm::vec3 turned(glm::vec3 heading, glm::vec3 desired, float maxRadiansPerSecond) {
    // Rounding can push the dot product just past 1, where acos would give NaN.
    const float angle = std::acos(std::clamp(glm::dot(desired, heading), -1.0f, 1.0f));
    // Both ends would make sin(angle) below zero or nearly so. The negated comparison also catches
    // a NaN angle.
    if (angle == 0.0f || !(angle < 3.141f))
        return heading;
    // The share of the angle covered in this step: at 3 radians per second the limit is 0.05, so
    // an angle of 0.5 gives 0.1.
    const float t = std::min(angle, maxRadiansPerSecond / 60.0f) / angle;
    // Spherical interpolation, which keeps the heading at length one where a plain blend would
    // shorten it.
    return (std::sin((1.0f - t) * angle) * heading + std::sin(t * angle) * desired) / std::sin(angle);
}

glm::quat facing(glm::vec3 heading, float yawOffset) {
    // A climbing heading gives a negative pitch; heading along +z gives a yaw of just the offset.
    const float pitch = std::atan(-heading.y);
    const float yaw = std::atan2(heading.x, heading.z) + yawOffset;
    return glm::quat(glm::vec3(pitch, yaw, 0.0f));
}

} // namespace

void VelocityUpdate::run(Entities::Registry& entities) {
    for (const auto entity : entities.view<VelocityUpdate, Components::Location, Components::Velocity>()) {
        auto& velocity = entities.get<Components::Velocity>(entity);
        auto& location = entities.get<Components::Location>(entity);
        Util::assertTrue(!hasNaN(velocity.direction), "NaN velocity", source, 23);
        const glm::vec3 force = steeringSum(entities, entity);
        Util::assertTrue(!hasNaN(force), "NaN velocity force", source, 69);
        // A force that exactly cancels the direction makes this NaN; turned then returns the old
        // heading.
        const glm::vec3 desired = glm::normalize(velocity.direction + force);
        velocity.direction = turned(velocity.direction, desired, velocity.maxRadiansRotatePerSecond);
        Util::assertTrue(!hasNaN(velocity.direction), "NaN velocity", source, 37);
        location.position.local += velocity.speed * velocity.direction / 60.0f;
        // Covers a tenth of the remaining turn each step, so the model swings round smoothly
        // behind its real direction of travel.
        location.rotation = glm::slerp(location.rotation, facing(velocity.direction, location.yawOffset), 0.1f);
    }
}

} // namespace Simulation::Objects::Systems
