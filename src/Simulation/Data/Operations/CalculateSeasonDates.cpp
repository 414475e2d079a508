/*
 * Computes the season row of the temperature layer from water row 0 and the world's temperature
 * settings. It takes its dispatch size, game year and noise texture unit from
 * CalculateTemperature, so a change to any of them there also changes this pass.
 */
#include "Simulation/Data/Operations/CalculateSeasonDates.h"

#include "Graphics/Terrain/NoiseTextures.h"
#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Data/Operations/CalculateTemperature.h"
#include "Simulation/Data/Operations/ComputePrograms.h"
#include "Simulation/Worlds/Config/Root.h"

namespace Simulation::Data::Operations {

CalculateSeasonDates::CalculateSeasonDates(Layers::Layer& temperature, Layers::Layer& water,
                                           const Worlds::Config::Root& config)
    : ComputeOperation({LayerBinding(temperature, {{1, Access::Write}}), LayerBinding(water, {{0, Access::Read}})},
                       getComputeProgram(programName), CalculateTemperature::workGroupsOver(temperature.size)),
      config(config) {}

void CalculateSeasonDates::setUniforms() {
    ComputeOperation::setUniforms();
    setSeaLevelTemperatureUniforms(*program, config);
    // Derived from the game clock's day count at this moment, so the year stays as it was until
    // the pass runs again.
    program->uniform("GAME_YEAR", CalculateTemperature::gameYear(config.time.gameTime.days));
    Graphics::Terrain::bindPerlinNoiseTexture(*program, CalculateTemperature::perlinNoiseUnit);
}

} // namespace Simulation::Data::Operations
