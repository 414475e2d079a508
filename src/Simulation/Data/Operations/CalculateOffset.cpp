/*
 * Prepares the compute pass that shifts grid points and writes normals. The offsets are bound for
 * both reading and writing, so a pass can start from the previous offsets, while the four water
 * rows are only read.
 */
#include "Simulation/Data/Operations/CalculateOffset.h"

#include "Simulation/Data/DebugMethod.h"
#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Data/Operations/ComputePrograms.h"
#include "Simulation/Data/SimulationParameters.h"

namespace Simulation::Data::Operations {

CalculateOffset::CalculateOffset(Layers::Layer& water, Layers::Layer& waterOffset,
                                 std::shared_ptr<Kit::gl::TextureBase> normals, Layers::Layer& debugOutput)
    : ComputeOperation({LayerBinding(waterOffset, {{0, Access::ReadWrite}}),
                        LayerBinding(water, {{0, Access::Read}, {1, Access::Read}, {2, Access::Read}, {3, Access::Read}}),
                        LayerBinding(std::move(normals), {{0, Access::Write}}),
                        LayerBinding(debugOutput, {{0, Access::Write}})},
                       getComputeProgram(programName), workGroupsFor(waterOffset.size)) {}

void CalculateOffset::setUniforms() {
    ComputeOperation::setUniforms();
    // Read on each call, not at construction, so a changed cutoff, speed or threshold reaches the
    // shader with the next pass. The river threshold is the same parameter CalculateBiomes sends,
    // so both passes work with one value.
    const auto& parameters = simulationParameters();
    program->uniform("WRITE_DEBUG", debugMethod() == DebugMethod::WATER_OFFSET);
    program->uniform("TRIANGLE_SPACING_CUTOFF", parameters.waterOffsetSpacingCutoff);
    program->uniform("TRIANGLE_SPACING_SPEED", parameters.waterOffsetSpacingSpeed);
    program->uniform("RIVER_THRESHOLD", parameters.riverThreshold);
}

} // namespace Simulation::Data::Operations
