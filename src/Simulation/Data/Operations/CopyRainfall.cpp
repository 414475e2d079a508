/*
 * Sets up the pass that turns the two stored rainfall rows into the rain in force, written to both
 * the rainfall and the water layer. The grid covers the water layer's cells.
 */
#include "Simulation/Data/Operations/CopyRainfall.h"

#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Data/Operations/ComputePrograms.h"
#include "Simulation/Data/SimulationParameters.h"

namespace Simulation::Data::Operations {

// Units follow this order: waterAdd is texture 0 and image 0, the rainfall rows are textures 1 to
// 3, and totalRainfall is image 1.
CopyRainfall::CopyRainfall(Layers::Layer& rainfall, Layers::Layer& water, int currentAttribute)
    : ComputeOperation({LayerBinding(water, {{Layers::Layout::Water::waterAdd.row, Access::ReadWrite}}),
                        LayerBinding(rainfall, {{0, Access::Read},
                                                 {1, Access::Read},
                                                 {Layers::Layout::Rainfall::totalRainfall.row, Access::ReadWrite}})},
                       getComputeProgram(programName), workGroupsFor(water.size)),
      currentAttribute(currentAttribute) {}

void CopyRainfall::setUniforms() {
    ComputeOperation::setUniforms();
    program->uniform("currentAttribute", currentAttribute);
    // Read at each dispatch, so a changed parameter applies from the next pass.
    program->uniform("RAINFALL_NORMALISED_TO_SIM_CONVERSION", simulationParameters().rainfallNormalisedToSimConversion);
}

} // namespace Simulation::Data::Operations
