/*
 * Lists the river-length layer as both first input and target, so lengths build up over passes,
 * next to three water rows.
 */
#include "Simulation/Data/Operations/CalculateRiverLength.h"

#include "Simulation/Data/Operations/RenderPrograms.h"

namespace Simulation::Data::Operations {

CalculateRiverLength::CalculateRiverLength(Layers::Layer& riverLength, Layers::Layer& water)
    : Operation({{&riverLength, 0}, {&water, 0}, {&water, 1}, {&water, 2}}, riverLength,
                getRenderProgram(vertexProgram, fragmentProgram)) {}

} // namespace Simulation::Data::Operations
