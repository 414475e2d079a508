#pragma once

#include "Simulation/Objects/Type.h"

#include <cstdint>

namespace Simulation::Objects::Components {

// What an object is. Every object has one.
struct Meta {
    Meta() = default;
    explicit Meta(Type type) : type(type) {}

    Type type = NOTHING;
    // The group entity that lists this object; 0 until it is filed.
    std::uint64_t group = 0;
    // The building type of a building, the species code of a plant.
    std::int32_t subType = 0;
    // Passed over by the display's road grids.
    bool removed = false;
};

} // namespace Simulation::Objects::Components
