/*
 * Sets up one compute pass sized to the water layer: it is bound to read and write water and rock
 * properties, and only to read lava and ice. The constructor fixes the bindings and the group
 * count, while the uniform values are fetched anew each time setUniforms runs.
 */
#include "Simulation/Data/Operations/WaterFlowStep3.h"

#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Data/Operations/ComputePrograms.h"
#include "Simulation/Data/Operations/WaterParameters.h"
#include "Simulation/Worlds/Config/Root.h"

namespace Simulation::Data::Operations {

WaterFlowStep3::WaterFlowStep3(const Worlds::Config::Root& config, Layers::Layer& water, Layers::Layer& lava,
                               Layers::Layer& rockProperties, Layers::Layer& ice)
    : ComputeOperation({LayerBinding(water, {{0, Access::ReadWrite}, {2, Access::Read}}),
                        LayerBinding(lava, {{0, Access::Read}}),
                        LayerBinding(rockProperties, {{0, Access::ReadWrite}}),
                        LayerBinding(ice, {{0, Access::Read}, {1, Access::Read}})},
                       getComputeProgram(programName), workGroupsFor(water.size)),
      config(&config) {}

void WaterFlowStep3::setUniforms() {
    ComputeOperation::setUniforms();
    setWaterPassUniforms(*program);
    // Read through the pointer, so a changed modifier reaches the shader without rebuilding the
    // operation.
    program->uniform("GLOBAL_RAINFALL_MODIFIER", config->rainfall.globalRainfallModifier);
}

} // namespace Simulation::Data::Operations
