#pragma once

#include "Simulation/Data/Operations/ComputeOperation.h"
#include "Simulation/Data/Operations/PassCounter.h"

#include <glm/vec4.hpp>


namespace Simulation::Worlds::Config {
class Root;
}

namespace Simulation::Data::Operations {

// The biome pass: the two dominant of the sixteen biomes of every cell with
// their coverage and colours, the grass, shrub and marsh values, and the
// growth counters of the "additional" layer.
class CalculateBiomes : public ComputeOperation {
public:
    static constexpr const char* programName = "operations/plants/calculate_biomes.glsl";
    static constexpr float rainfallNormalisedToDisplayMillimetres = 6375.0f;

    // The layers and the configuration must outlive the operation.
    CalculateBiomes(Layers::Layer& biome, Layers::Layer& additional, Layers::Layer& water,
                    Layers::Layer& rockProperties, Layers::Layer& rainfall, Layers::Layer& lava,
                    Layers::Layer& temperature, Layers::Layer& ice, Layers::Layer& debugOutput,
                    const Worlds::Config::Root& config);

    void setUniforms() override;

    // The values of one pass that depend on the process-wide counters; taking
    // them counts the pass, remembers its day and draws the random numbers.
    struct PassValues {
        bool monthProgressed;
        std::int32_t stepCount;
        bool yearProgressed;
    };
    static PassValues nextPass(double dayOfYear);

    // Biome passes since the program started, and the whole day of the year
    // of the last one; neither is reset when a world is loaded.
    static PassCounter& passCounter();
    static int& rememberedDay();
    // Four draws in [0, 1) from the program's shared generator, the first
    // into w, then z, y, x.
    static glm::vec4 drawRandomNumbers();

    const Worlds::Config::Root& config;
};

} // namespace Simulation::Data::Operations
