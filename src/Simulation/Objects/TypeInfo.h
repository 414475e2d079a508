#pragma once

#include "Simulation/Objects/ComponentInfo.h"
#include "Simulation/Objects/Type.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <vector>

namespace Simulation::Objects {

// How the objects of one type are grouped, kept and shown. One process-wide
// table holds a record per generated type; generators register theirs before
// the objects thread starts, and everyone else looks them up.
struct TypeInfo {
    Type type = NOTHING;
    // 0 transient: dropped when nobody looks at the chunk and on terrain edits.
    // 1 persistent: kept and sent to every subscriber at every step.
    std::int32_t persistence = 0;
    bool updating = false; // objects get the UpdatingTag
    bool marked = false;   // objects get the MarkedTag
    glm::ivec2 chunkSize{0};
    // What the display receives for groups of the type, in this order.
    std::vector<ComponentInfo> components;
    // When 0, chunks within two object chunks of the far edges are never generated.
    std::int32_t generateAtFarEdge = 0;

    // The record for the type; for a type never registered a soft failure and
    // an empty record.
    static const TypeInfo& get(Type type);
    // Inserts a copy, or replaces the record already held for its type.
    static void add(const TypeInfo& record);
};

} // namespace Simulation::Objects
