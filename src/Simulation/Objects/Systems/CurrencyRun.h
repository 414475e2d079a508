#pragma once

#include "Platform/Entities/Registry.h"
#include "Simulation/Data/Array2DGeneric.h"
#include "Simulation/Objects/CellMask.h"
#include "Simulation/Objects/Components/Currency.h"
#include "Simulation/Objects/Components/Location.h"

#include <glm/vec2.hpp>

#include <cstring>
#include <vector>

namespace Simulation::Objects {
class Registry;
namespace Components {
struct CurrencyRoot;
}
} // namespace Simulation::Objects

namespace Simulation::Objects::Systems {

// A working mill as the economy meets it: where it stands, what it boosts and
// by how much (from its lines before this run).
struct MillRecord {
    float x = 0.0f;
    float z = 0.0f;
    Components::Currency::Type currency = Components::Currency::NOTHING;
    double boost = 1.0;
};

// What one economy run gathers before it books anything; it lives for the run only.
struct CurrencyRun {
    CurrencyRun(Registry& registry, Components::CurrencyRoot& root);

    Registry& registry;
    Components::CurrencyRoot& root;
    // Terrain cells harvested so far in this run: each yields to one building only.
    CellMask claimed;
    // Enabled buildings still standing, in the order the view met them.
    std::vector<Entities::Registry::Id> buildings;
    std::vector<MillRecord> mills;
    bool settlement = false;
};

// The treasury the economy works on: the first a view over the treasuries
// meets, that is the one made last; null without one.
Components::CurrencyRoot* findCurrencyRoot(Entities::Registry& entities);

// Where a building stands on the map: x and z of its world position.
inline glm::vec2 groundPosition(const Components::Location& location) {
    const glm::vec3 world = location.position.world();
    return {world.x, world.z};
}

// A layer's texel as the layer stores it, the cell clamped into the layer.
template <typename Texel>
Texel texelAt(const Data::Array2DGeneric& layer, glm::ivec2 cell) {
    Texel texel;
    std::memcpy(&texel, layer.getClamped(cell), sizeof(Texel));
    return texel;
}

} // namespace Simulation::Objects::Systems
