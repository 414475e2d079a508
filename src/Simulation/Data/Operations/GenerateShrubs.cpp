/*
 * Places shrubs with a compute pass over one shrubs chunk, after the trees it must avoid have been
 * computed. Dispatch first binds the placement inputs shared through PlantPlacement, then lets the
 * base class send the uniforms and run the pass.
 */
#include "Simulation/Data/Operations/GenerateShrubs.h"

#include "Simulation/Biomes/Manager.h"
#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Data/Operations/ComputePrograms.h"
#include "Simulation/Data/Operations/PlantPlacement.h"

namespace Simulation::Data::Operations {

// Seven bindings give eight textures, units 0 to 7 with the trees last, and three images: the
// shrub rows on 0 and 1, the debug output on 2. Adding or moving a binding renumbers those after
// it, and the program must follow.
GenerateShrubs::GenerateShrubs(Layers::Layer& plants, Layers::Layer& water, Layers::Layer& biome,
                               Layers::Layer& shrubs, Layers::Layer& trees, Layers::Layer& debugOutput)
    : ComputeOperation({LayerBinding(water, {{0, Access::Read}}),
                        LayerBinding(plants, {{0, Access::Read}, {1, Access::Read}}),
                        LayerBinding(biome, {{0, Access::Read}, {1, Access::Read}, {2, Access::Read}}),
                        LayerBinding(shrubs, {{0, Access::Write}, {1, Access::Write}}),
                        LayerBinding(debugOutput, {{0, Access::Write}}),
                        LayerBinding(Biomes::Manager::instance().getPaletteTexture(), {{0, Access::Read}}),
                        LayerBinding(trees, {{0, Access::Read}})},
                       getComputeProgram(programName), workGroupsFor(shrubs.size)) {}

void GenerateShrubs::setUniforms() {
    ComputeOperation::setUniforms();
    PlantPlacement::setUniforms(*program, DebugMethod::SHRUBS);
}

void GenerateShrubs::dispatch() {
    PlantPlacement::bindInputs(*program, tables);
    ComputeOperation::dispatch();
}

} // namespace Simulation::Data::Operations
