#pragma once

#include <cstdint>

namespace Simulation::Objects::Components {

// A plant's cell in the plant layer, handed to its instance data.
struct DrawCoordinates {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

} // namespace Simulation::Objects::Components
