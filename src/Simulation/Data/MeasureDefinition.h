#pragma once

#include <glm/vec2.hpp>

#include <cstdint>
#include <string>

namespace Simulation::Data {

// One aggregate a service asks the measures store to keep up to date: the
// sum or maximum of some rows of a store's layer, over all of it or a
// rectangle.
struct MeasureDefinition {
    std::string kind; // "sum" or "max"
    std::string sourceStore;
    std::int32_t firstRow = 0;
    std::int32_t rowCount = 1;
    std::int32_t attributeOffset = 0;
    std::int32_t resolution = 0;
    bool usingSubset = false;
    glm::ivec2 subsetStart{0};
    glm::ivec2 subsetEnd{0};
};

} // namespace Simulation::Data
