/*
 * Reduces water row 0 to the land-height grid in a compute pass. ratioOf turns the two resolution
 * codes into a whole reduction factor and rejects impossible pairs; landHeightGroups sizes the
 * dispatch with that factor while the base class is being constructed, so a bad pair throws before
 * an operation exists.
 */
#include "Simulation/Data/Operations/CalculateLandHeight.h"

#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Data/Operations/ComputePrograms.h"
#include "Util/Exception.h"

#include <fmt/format.h>

namespace Simulation::Data::Operations {

namespace {

// The added group covers the one extra grid point per direction. If the reduced side is exactly
// two groups long, two groups would leave the last point unwritten, so three run.
glm::ivec3 landHeightGroups(const Layers::Layer& landHeight, const Layers::Layer& water) {
    const int ratio = CalculateLandHeight::ratioOf(water.resolution, landHeight.resolution);
    return {(water.size.x / ratio) / ComputeOperation::groupSide + 1,
            (water.size.y / ratio) / ComputeOperation::groupSide + 1, 1};
}

} // namespace

const CalculateLandHeight::Tuning& CalculateLandHeight::tuning() {
    static const Tuning values;
    return values;
}

int CalculateLandHeight::ratioOf(int waterResolution, int landHeightResolution) {
    // A zero code becomes ratio 0 instead of a division by zero, and whole-number division makes 4
    // over 8 also 0; both then throw. 8 over 4 gives 2.
    const int ratio = landHeightResolution == 0 ? 0 : waterResolution / landHeightResolution;
    if (ratio < 1)
        throw Exception(fmt::format("land height at resolution {} cannot be made from water at resolution {}",
                                    landHeightResolution, waterResolution));
    return ratio;
}

CalculateLandHeight::CalculateLandHeight(Layers::Layer& landHeight, Layers::Layer& water)
    : ComputeOperation({LayerBinding(water, {{0, Access::Read}}), LayerBinding(landHeight, {{0, Access::Write}})},
                       getComputeProgram(programName), landHeightGroups(landHeight, water)) {}

void CalculateLandHeight::setUniforms() {
    ComputeOperation::setUniforms();
    program->uniform("CATMULL_ALPHA", tuning().catmullAlpha);
    program->uniform("CATMULL_TENSION", tuning().catmullTension);
    program->uniform("RANDOM_HEIGHT", tuning().randomHeight);
    program->uniform("RANDOM_DIVISOR", tuning().randomDivisor);
}

} // namespace Simulation::Data::Operations
