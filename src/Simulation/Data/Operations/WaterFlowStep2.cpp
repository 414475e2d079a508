/*
 * Sets up the second water pass, which takes in seven layers and the rain settings. The
 * constructor fixes the bindings, the program and the work group count, and setUniforms adds the
 * rain values to the parameters both water passes share. It relies on the first pass having left
 * its flows in the layers.
 */
#include "Simulation/Data/Operations/WaterFlowStep2.h"

#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Data/Operations/ComputePrograms.h"
#include "Simulation/Data/Operations/WaterParameters.h"
#include "Simulation/Worlds/Config/Root.h"

namespace Simulation::Data::Operations {

// Water row 1 and the flood row are read-only here, though the first pass writes them. The
// declared access must match what the shader does with each row, so change the two together.
WaterFlowStep2::WaterFlowStep2(const Worlds::Config::Root& config, Layers::Layer& water, Layers::Layer& lava,
                               Layers::Layer& rockProperties, Layers::Layer& temperature, Layers::Layer& ice,
                               Layers::Layer& debugOutput, Layers::Layer& flood, float rainStrength)
    : ComputeOperation({LayerBinding(water, {{0, Access::ReadWrite},
                                             {1, Access::Read},
                                             {2, Access::ReadWrite},
                                             {3, Access::ReadWrite}}),
                        LayerBinding(lava, {{0, Access::Read}}),
                        LayerBinding(rockProperties, {{0, Access::ReadWrite}}),
                        LayerBinding(temperature, {{0, Access::Read}}),
                        LayerBinding(ice, {{0, Access::Read}}),
                        LayerBinding(debugOutput, {{0, Access::Write}, {1, Access::Write}}),
                        LayerBinding(flood, {{0, Access::Read}})},
                       getComputeProgram(programName), workGroupsFor(water.size)),
      config(&config), rainStrength(rainStrength) {}

void WaterFlowStep2::setUniforms() {
    ComputeOperation::setUniforms();
    setWaterPassUniforms(*program);
    program->uniform("RAIN_STRENGTH", rainStrength);
    // Read through the pointer at this moment, so a modifier changed after construction still
    // counts, whereas rainStrength is the operation's own copy.
    program->uniform("GLOBAL_RAINFALL_MODIFIER", config->rainfall.globalRainfallModifier);
}

} // namespace Simulation::Data::Operations
