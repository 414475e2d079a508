/*
 * Runs the ice pass, which reads the climate, water, rock and lava layers and writes the ice, the
 * activation marks, the sentinels and the debug output. The tuning values are read from the shared
 * simulation parameters at each dispatch, while the temperature variation and the timestep flag
 * are fixed at construction. A static counter shared by all instances decides which passes start a
 * new day.
 */
#include "Simulation/Data/Operations/IceFlow.h"

#include "Simulation/Data/DebugMethod.h"
#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Data/Operations/ComputePrograms.h"
#include "Simulation/Data/SimulationParameters.h"
#include "Simulation/Worlds/Config/Root.h"
#include "Util/Config.h"

namespace Simulation::Data::Operations {

// The written rows take image units 0 to 6: three for ice, one each for activation and sentinels,
// two for debug. Activation and debug are write-only, so they take no texture unit.
IceFlow::IceFlow(Layers::Layer& ice, Layers::Layer& iceActivation, Layers::Layer& sentinals, Layers::Layer& water,
                 Layers::Layer& temperature, Layers::Layer& rainfall, Layers::Layer& rockProperties,
                 Layers::Layer& debugOutput, Layers::Layer& lava, const Worlds::Config::Root& config, bool timestep)
    : ComputeOperation({LayerBinding(ice, {{0, Access::ReadWrite}, {1, Access::ReadWrite}, {2, Access::ReadWrite}}),
                        LayerBinding(iceActivation, {{0, Access::Write}}),
                        LayerBinding(sentinals, {{0, Access::ReadWrite}}), LayerBinding(water, {{0, Access::Read}}),
                        LayerBinding(temperature, {{0, Access::Read}}), LayerBinding(rainfall, {{2, Access::Read}}),
                        LayerBinding(rockProperties, {{0, Access::Read}}),
                        LayerBinding(debugOutput, {{0, Access::Write}, {1, Access::Write}}),
                        LayerBinding(lava, {{0, Access::Read}})},
                       getComputeProgram(programName), workGroupsFor(ice.size)),
      temperatureVariation(config.annualTemperatureVariationCelsius), timestep(timestep) {}

PassCounter& IceFlow::passCounter() {
    static PassCounter counter;
    return counter;
}

// Must match the chunk size the activation grid was laid out for, as the program uses it to turn
// cells into chunks.
glm::ivec2 IceFlow::displayChunkDimensions() { return Util::Config::instance().chunkSize; }

void IceFlow::setUniforms() {
    ComputeOperation::setUniforms();
    const SimulationParameters& parameters = simulationParameters();
    // Takes a count from the shared counter, so setUniforms must run just once per pass or the
    // days drift. True when the count is a multiple of 24, such as 48. A refresh with no timestep
    // takes a count as well.
    program->uniform("dayProgressed", passCounter().next() % 24 == 0);
    program->uniform("ACCUMULATION_RATE", parameters.iceAccumulationRate);
    program->uniform("ABLATION_RATE", parameters.iceAblationRate);
    program->uniform("EROSION", parameters.iceErosion);
    program->uniform("DISPLAY_SLOPE_RATIO", parameters.iceDisplaySlopeRatio);
    program->uniform("FLOW_RATE", parameters.iceFlowRate);
    program->uniform("TEMPERATURE_SLOPE_MULTIPLIER", parameters.iceTemperatureSlopeMultiplier);
    program->uniform("TEMPERATURE_VARIATION_CELSIUS", temperatureVariation);
    program->uniform("SEDIMENT_LIMIT", parameters.iceSedimentLimit);
    program->uniform("LAVA_MELT_RATE", parameters.iceLavaMeltRate);
    program->uniform("WRITE_DEBUG", debugMethod() == DebugMethod::ICE);
    program->uniform("DISPLAY_CHUNK_DIMENSIONS", displayChunkDimensions());
    program->uniform("RAINFALL_NORMALISED_TO_SIM_CONVERSION", parameters.rainfallNormalisedToSimConversion);
    // Sent as a factor of 1 or 0 rather than as a flag.
    program->uniform("TIMESTEP", timestep ? 1.0f : 0.0f);
}

} // namespace Simulation::Data::Operations
