/*
 * Advances both rock property rows in place from water row 0. The rows are bound for reading and
 * writing because each pass continues from the values the last one left.
 */
#include "Simulation/Data/Operations/CalculateRockProperties.h"

#include "Simulation/Data/DebugMethod.h"
#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Data/Operations/ComputePrograms.h"
#include "Simulation/Data/SimulationParameters.h"

namespace Simulation::Data::Operations {

CalculateRockProperties::CalculateRockProperties(Layers::Layer& water, Layers::Layer& rockProperties,
                                                 Layers::Layer& debugOutput)
    : ComputeOperation({LayerBinding(rockProperties, {{0, Access::ReadWrite}, {1, Access::ReadWrite}}),
                        LayerBinding(water, {{0, Access::Read}}), LayerBinding(debugOutput, {{0, Access::Write}})},
                       getComputeProgram(programName), workGroupsFor(rockProperties.size)) {}

// The erosion ticks and the debug method are looked up on each call, so a change to either applies
// from the next pass.
void CalculateRockProperties::setUniforms() {
    ComputeOperation::setUniforms();
    program->uniform("INV_ROCK_EROSION_SPEED", simulationParameters().rockErosionTicks);
    program->uniform("WRITE_DEBUG", debugMethod() == DebugMethod::ROCK_PROPERTIES);
}

} // namespace Simulation::Data::Operations
