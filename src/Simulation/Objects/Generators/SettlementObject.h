#pragma once

#include "Simulation/Objects/Generator.h"
#include "Simulation/Objects/TypeInfo.h"

#include "Platform/Entities/Handle.h"

#include <glm/vec2.hpp>

#include <memory>
#include <vector>

namespace Simulation::Objects::Generators {

// What buildings, roads and the treasury share: one persistent group covering
// the whole map, and, for buildings and roads, the size and stillness they
// start with.
struct SettlementObject {
    // Persistent, updating and marked, grouped in chunks of the given size.
    static TypeInfo typeInfo(Type type, glm::ivec2 groupSize, std::vector<ComponentInfo> components);
    // A generator of scale code 1 and density factor 1.
    static std::unique_ptr<Generator> generator(Registry& registry, Generator::JobFactory factory, TypeInfo typeInfo,
                                                glm::ivec2 groupSize, glm::ivec2 worldSize);
    // The Location a building or road starts with, under the group's origin.
    static void place(Entities::Handle object, glm::ivec2 origin, bool inObjectCache);
    // Buildings and roads stand still but carry a heading.
    static void addVelocity(Entities::Handle object);
};

} // namespace Simulation::Objects::Generators
