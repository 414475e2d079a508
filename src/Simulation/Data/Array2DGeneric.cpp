/*
 * Holds a grid's shape and turns cell coordinates into the row-major index behind Array2D's
 * accessors.
 */
#include "Simulation/Data/Array2DGeneric.h"

#include "Util/Exception.h"

#include <algorithm>

namespace Simulation::Data {

Array2DGeneric::Array2DGeneric(glm::ivec2 size, int resolution, std::uint64_t elementSize, bool hasData)
    : size(size), resolution(resolution), elementSize(elementSize), hasData(hasData) {}

std::size_t Array2DGeneric::clampedIndex(glm::ivec2 position) const {
    // Also keeps std::clamp's upper bound from falling below 0.
    if (!hasData || size.x <= 0 || size.y <= 0)
        throw Exception("Cannot read an element of an empty array");
    const int x = std::clamp(position.x, 0, size.x - 1);
    const int y = std::clamp(position.y, 0, size.y - 1);
    // In a 4 x 3 grid, (-1, 5) clamps to (0, 2), index 8.
    return static_cast<std::size_t>(size.x) * static_cast<std::size_t>(y) + static_cast<std::size_t>(x);
}

} // namespace Simulation::Data
