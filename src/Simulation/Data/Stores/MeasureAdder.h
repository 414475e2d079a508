#pragma once

#include "Simulation/Data/MeasureDefinition.h"

#include <glm/vec2.hpp>

#include <utility>

namespace Simulation::Data::Stores {

// What the update service needs of the "measures" store to answer a measures
// request, so that it does not depend on how measures are computed.
class MeasureAdder {
public:
    virtual ~MeasureAdder() = default;
    // The new measure's position, and whether it was added.
    virtual std::pair<glm::ivec2, bool> addMeasure(const MeasureDefinition& definition) = 0;
};

} // namespace Simulation::Data::Stores
