#pragma once

#include "Simulation/Data/Operations/ComputeOperation.h"

namespace Simulation::Worlds::Config {
class Root;
}

namespace Simulation::Data::Operations {

// Row 0 of the temperature layer from the land heights: the temperature now
// and the yearly average, both as bytes of (128 + 2 T) / 255 for T degrees.
class CalculateTemperature : public ComputeOperation {
public:
    static constexpr const char* programName = "operations/calculate_temperature.glsl";
    static constexpr int perlinNoiseUnit = 15;
    // Both temperature programs work down columns of this many cells per
    // invocation (ROWS_PER_INVOCATION in their shared header).
    static constexpr int rowsPerInvocation = 4;

    // The configuration must outlive the operation.
    CalculateTemperature(Layers::Layer& temperature, Layers::Layer& water, const Worlds::Config::Root& config);

    void setUniforms() override;

    // The whole day of the year (0 to 359) and the whole game years of a time
    // in days, as the passes receive them.
    static int dayOfYear(double days);
    static int gameYear(double days);

    // The work groups of either temperature pass over a layer of this size.
    static glm::ivec3 workGroupsOver(glm::ivec2 size);

    const Worlds::Config::Root& config;
};

// Sends "TEMPERATURE_SEALEVEL_CELSIUS" and "TEMPERATURE_VARIATION_CELSIUS"
// from the configuration; both temperature passes start with them.
void setSeaLevelTemperatureUniforms(const Kit::gl::GlslProg& program, const Worlds::Config::Root& config);

} // namespace Simulation::Data::Operations
