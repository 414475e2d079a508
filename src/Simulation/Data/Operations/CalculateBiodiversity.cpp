/*
 * Feeds a fragment-shader pass that reads row 0 of the animals layer and writes the biodiversity
 * layer. The constructor only keeps a pointer to the configuration section; setUniforms reads the
 * six densities from it anew each time, so an edited section takes effect the next time the
 * uniforms are set.
 */
#include "Simulation/Data/Operations/CalculateBiodiversity.h"

#include "Simulation/Data/Operations/RenderPrograms.h"
#include "Simulation/Worlds/Config/Animals.h"

namespace Simulation::Data::Operations {

CalculateBiodiversity::CalculateBiodiversity(Layers::Layer& animals, Layers::Layer& biodiversity,
                                             const Worlds::Config::Animals& section)
    : Operation({{&animals, 0}}, biodiversity, getRenderProgram(vertexProgram, fragmentProgram)), section(&section) {}

void CalculateBiodiversity::setUniforms() {
    Operation::setUniforms();
    program->uniform("DEER_PER_HECTARE", section->deer);
    program->uniform("CRABS_PER_HECTARE", section->crabs);
    program->uniform("CROCS_PER_HECTARE", section->crocodiles);
    program->uniform("BEARS_PER_HECTARE", section->bears);
    program->uniform("IBEX_PER_HECTARE", section->ibex);
    program->uniform("RABBITS_PER_HECTARE", section->rabbits);
}

} // namespace Simulation::Data::Operations
