/*
 * Sets up a render pass, not a compute pass, that draws the animals layer from water and lava.
 */
#include "Simulation/Data/Operations/GenerateAnimals.h"

#include "Simulation/Data/Operations/RenderPrograms.h"

namespace Simulation::Data::Operations {

GenerateAnimals::GenerateAnimals(Layers::Layer& animals, Layers::Layer& water, Layers::Layer& lava)
    : Operation({{&water, 0}, {&lava, 0}}, animals, getRenderProgram(vertexProgram, fragmentProgram)) {}

} // namespace Simulation::Data::Operations
