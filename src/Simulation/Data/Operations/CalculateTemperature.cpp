/*
 * Runs the compute pass that writes row 0 of the temperature layer from row 0 of the water layer.
 * The constructor fixes the bindings, the program and the grid. The base class's dispatch then
 * calls setUniforms, which reads the configuration and game time afresh, so the same operation can
 * be dispatched again as time moves on.
 */
#include "Simulation/Data/Operations/CalculateTemperature.h"

#include "Graphics/Terrain/NoiseTextures.h"
#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Data/Operations/ComputePrograms.h"
#include "Simulation/Worlds/Config/Root.h"

#include <glm/vec4.hpp>

#include <cmath>

namespace Simulation::Data::Operations {

CalculateTemperature::CalculateTemperature(Layers::Layer& temperature, Layers::Layer& water,
                                           const Worlds::Config::Root& config)
    : ComputeOperation({LayerBinding(temperature, {{0, Access::Write}}), LayerBinding(water, {{0, Access::Read}})},
                       getComputeProgram(programName), workGroupsOver(temperature.size)),
      config(config) {}

// The height is divided by the rows per invocation, rounded up, before the usual 8 x 8 grouping:
// 1000 x 1000 cells become 1000 x 250 and give 125 x 32 groups.
glm::ivec3 CalculateTemperature::workGroupsOver(glm::ivec2 size) {
    return workGroupsFor({size.x, (size.y + rowsPerInvocation - 1) / rowsPerInvocation});
}

int CalculateTemperature::dayOfYear(double days) {
    const Util::Time time = Util::Time::fromDays(days);
    // Truncation drops the part of the day already gone: 12.9 is sent as 12.
    return int(std::trunc(time.dayOfYear()));
}

int CalculateTemperature::gameYear(double days) { return int(std::trunc(Util::Time::fromDays(days).years())); }

void setSeaLevelTemperatureUniforms(const Kit::gl::GlslProg& program, const Worlds::Config::Root& config) {
    const auto& points = config.sealevelMeanTemperatureCelsiusPoints;
    program.uniform("TEMPERATURE_SEALEVEL_CELSIUS", glm::vec4(points[0], points[1], points[2], points[3]));
    program.uniform("TEMPERATURE_VARIATION_CELSIUS", config.annualTemperatureVariationCelsius);
}

void CalculateTemperature::setUniforms() {
    ComputeOperation::setUniforms();
    setSeaLevelTemperatureUniforms(*program, config);
    program->uniform("DAY_OF_YEAR", dayOfYear(config.time.gameTime.days));
    program->uniform("GAME_YEAR", gameYear(config.time.gameTime.days));
    Graphics::Terrain::bindPerlinNoiseTexture(*program, perlinNoiseUnit);
}

} // namespace Simulation::Data::Operations
