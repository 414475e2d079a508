#pragma once

#include "Simulation/Data/Operations/ComputeOperation.h"

namespace Simulation::Worlds::Config {
class Root;
}

namespace Simulation::Data::Operations {

// Row 1 of the temperature layer: when autumn and winter start and how long
// they last at each cell. Run only when the season or the temperature
// settings change, so the row keeps its values between runs.
class CalculateSeasonDates : public ComputeOperation {
public:
    static constexpr const char* programName = "operations/calculate_temperature_seasons.glsl";

    // The configuration must outlive the operation.
    CalculateSeasonDates(Layers::Layer& temperature, Layers::Layer& water, const Worlds::Config::Root& config);

    void setUniforms() override;

    const Worlds::Config::Root& config;
};

} // namespace Simulation::Data::Operations
