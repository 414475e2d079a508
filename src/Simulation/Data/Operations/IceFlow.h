#pragma once

#include "Simulation/Data/Operations/ComputeOperation.h"
#include "Simulation/Data/Operations/PassCounter.h"

#include <glm/vec2.hpp>

namespace Simulation::Worlds::Config {
class Root;
}

namespace Simulation::Data::Operations {

// The ice pass: snow where it is cold enough, melting where it is warm or
// under lava, flow downhill, the sediment the moving ice picks up, and the
// marks of the display chunks that hold ice.
class IceFlow : public ComputeOperation {
public:
    static constexpr const char* programName = "operations/ice/flow.glsl";

    // Keeps the configuration's temperature variation, not the configuration.
    // `timestep` is false for a refresh that must not advance the ice.
    IceFlow(Layers::Layer& ice, Layers::Layer& iceActivation, Layers::Layer& sentinals, Layers::Layer& water,
            Layers::Layer& temperature, Layers::Layer& rainfall, Layers::Layer& rockProperties,
            Layers::Layer& debugOutput, Layers::Layer& lava, const Worlds::Config::Root& config, bool timestep);

    void setUniforms() override;

    // Counts ice passes since the program started; every 24th is a new day.
    static PassCounter& passCounter();
    // The display's chunk size in cells, which the activation grid counts in.
    static glm::ivec2 displayChunkDimensions();

    float temperatureVariation;
    bool timestep;
};

} // namespace Simulation::Data::Operations
