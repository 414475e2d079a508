/*
 * Supplies the common start values of the settlement types. typeInfo and generator set up a type
 * before anything is generated: the first fills the TypeInfo that the second hands to the new
 * Generator. place and addVelocity then work on a single object, one writing into its Location and
 * the other giving it a Velocity.
 */
#include "Simulation/Objects/Generators/SettlementObject.h"

#include "Simulation/Objects/Components/Location.h"
#include "Simulation/Objects/Components/Velocity.h"

namespace Simulation::Objects::Generators {

TypeInfo SettlementObject::typeInfo(Type type, glm::ivec2 groupSize, std::vector<ComponentInfo> components) {
    TypeInfo info;
    info.type = type;
    // Manager::publish delivers groups of persistence 1 whatever chunks a subscriber asked for,
    // and its clean-up destroys only groups of persistence 0.
    info.persistence = 1;
    info.updating = true;
    info.marked = true;
    info.chunkSize = groupSize;
    info.components = std::move(components);
    info.generateAtFarEdge = 0;
    return info;
}

std::unique_ptr<Generator> SettlementObject::generator(Registry& registry, Generator::JobFactory factory,
                                                       TypeInfo typeInfo, glm::ivec2 groupSize, glm::ivec2 worldSize) {
    return std::make_unique<Generator>(registry, std::move(factory), std::move(typeInfo), groupSize, worldSize, 1, 1.0f);
}

void SettlementObject::place(Entities::Handle object, glm::ivec2 origin, bool inObjectCache) {
    auto& location = object.get<Components::Location>();
    location.position.offset = {origin.x, 0, origin.y};
    // Taller than wide: the spatial index takes the size as the full extent.
    location.size = {127.5f, 187.5f, 127.5f};
    location.scale = 150.0f;
    location.inObjectCache = inObjectCache;
}

void SettlementObject::addVelocity(Entities::Handle object) {
    object.emplace<Components::Velocity>(glm::vec3(1.0f, 0.0f, 0.0f), 0.0f);
}

} // namespace Simulation::Objects::Generators
