/*
 * Lists the coastline layer both as first input and as target, so each pass builds on the last
 * result.
 */
#include "Simulation/Data/Operations/CalculateCoastline.h"

#include "Simulation/Data/Operations/RenderPrograms.h"

namespace Simulation::Data::Operations {

CalculateCoastline::CalculateCoastline(Layers::Layer& coastline, Layers::Layer& water)
    : Operation({{&coastline, 0}, {&water, 0}}, coastline, getRenderProgram(vertexProgram, fragmentProgram)) {}

} // namespace Simulation::Data::Operations
