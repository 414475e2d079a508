/*
 * Binds the layers of the biome compute pass and gives the shader its clock, random and tuning
 * values. Each setUniforms call moves process-wide state on through nextPass, so it must run once
 * per pass: an extra call would advance the month count and could use up the year change. The
 * layers are bound at construction, while parameters, configuration and debug method are read
 * afresh on every call.
 */
#include "Simulation/Data/Operations/CalculateBiomes.h"

#include "Simulation/Data/DebugMethod.h"
#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Data/Operations/ComputePrograms.h"
#include "Simulation/Data/SimulationParameters.h"
#include "Simulation/Worlds/Config/Root.h"
#include "Util/Random.h"

#include <cmath>

namespace Simulation::Data::Operations {

namespace {
namespace Layout = Layers::Layout;
}

// All four rows of the additional layer are read and written, as the counters in them carry over
// from one pass to the next, while the three biome rows are only written. Temperature row 1 holds
// the season dates that CalculateSeasonDates fills.
CalculateBiomes::CalculateBiomes(Layers::Layer& biome, Layers::Layer& additional, Layers::Layer& water,
                                 Layers::Layer& rockProperties, Layers::Layer& rainfall, Layers::Layer& lava,
                                 Layers::Layer& temperature, Layers::Layer& ice, Layers::Layer& debugOutput,
                                 const Worlds::Config::Root& config)
    : ComputeOperation(
          {LayerBinding(biome, {{Layout::Biome::biome1Id.row, Access::Write},
                                {Layout::Biome::biome2Id.row, Access::Write},
                                {Layout::Biome::grassColour.row, Access::Write}}),
           LayerBinding(water, {{Layout::Water::landHeight.row, Access::Read},
                                {Layout::Water::groundWater.row, Access::Read}}),
           LayerBinding(rockProperties, {{Layout::Rock::dirtDepth.row, Access::Read}}),
           LayerBinding(additional,
                        {{0, Access::ReadWrite}, {1, Access::ReadWrite}, {2, Access::ReadWrite}, {3, Access::ReadWrite}}),
           LayerBinding(rainfall, {{Layout::Rainfall::totalRainfall.row, Access::Read}}),
           LayerBinding(lava, {{Layout::Lava::lavaHeight.row, Access::Read}}),
           LayerBinding(temperature, {{Layout::Temperature::yearlyAverage.row, Access::Read}, {1, Access::Read}}),
           LayerBinding(ice, {{Layout::Ice::sediment.row, Access::Read}, {Layout::Ice::shown.row, Access::Read}}), LayerBinding(debugOutput, {{0, Access::Write}})},
          getComputeProgram(programName), workGroupsFor(biome.size)),
      config(config) {}

PassCounter& CalculateBiomes::passCounter() {
    static PassCounter counter;
    return counter;
}

int& CalculateBiomes::rememberedDay() {
    static int day = 0;
    return day;
}

// Counts down from index 3 because each draw advances the shared generator; turning the loop round
// would hand the same draws to different components.
glm::vec4 CalculateBiomes::drawRandomNumbers() {
    glm::vec4 numbers;
    for (int i = 3; i >= 0; --i)
        numbers[i] = Util::randomUnitFloat();
    return numbers;
}

CalculateBiomes::PassValues CalculateBiomes::nextPass(double dayOfYear) {
    PassValues values{};
    const int wholeDay = int(std::trunc(dayOfYear));
    values.stepCount = passCounter().next();
    // Months follow the number of passes, not the game date: a count of 60 gives true, 61 gives
    // false.
    values.monthProgressed = values.stepCount % 30 == 0;
    // The year has turned when the whole day falls: 364 remembered and 0.4 now gives true, while
    // 12.2 followed by 12.9 truncates to 12 both times and gives false. The comparison has to come
    // before the new day is stored, or it could never be true.
    values.yearProgressed = rememberedDay() > wholeDay;
    rememberedDay() = wholeDay;
    return values;
}

void CalculateBiomes::setUniforms() {
    ComputeOperation::setUniforms();
    const double dayOfYear = config.time.gameTime.dayOfYear();
    const PassValues pass = nextPass(dayOfYear);

    program->uniform("dayProgressed", true);
    program->uniform("monthProgressed", pass.monthProgressed);
    program->uniform("stepCount", pass.stepCount);
    program->uniform("yearProgressed", pass.yearProgressed);
    program->uniform("RAINFALL_NORMALISED_TO_SIM_CONVERSION", simulationParameters().rainfallNormalisedToSimConversion);
    program->uniform("RAINFALL_NORMALISED_TO_DISPLAY_MM_COVERSION", rainfallNormalisedToDisplayMillimetres);
    program->uniform("RIVER_THRESHOLD", simulationParameters().riverThreshold);
    // Drawn in the order the uniforms go out, after the river threshold.
    program->uniform("randomNumbers", drawRandomNumbers());
    program->uniform("TEMPERATURE_VARIATION_CELSIUS", config.annualTemperatureVariationCelsius);
    program->uniform("WRITE_DEBUG", debugMethod() == DebugMethod::BIOMES);
    program->uniform("DAY_OF_YEAR", float(dayOfYear));
}

} // namespace Simulation::Data::Operations
