/*
 * Rebuilds the rock-depth volume with a compute pass over the rock grid, whole or one tile at a
 * time. The static calculate is the complete route: it looks up the five textures by name, builds
 * a short-lived operation around them and dispatches it once, which in turn needs the level and
 * debug values from setUniforms.
 */
#include "Simulation/Data/Operations/CalculateRockDepths.h"

#include "Graphics/Terrain/RockDepthsTexture.h"
#include "Simulation/Data/DebugMethod.h"
#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Data/Operations/ComputePrograms.h"
#include "Simulation/Data/SimulationParameters.h"
#include "Simulation/Data/Stores/Manager.h"
#include "Util/Assert.h"

namespace Simulation::Data::Operations {

// The dispatch is sized by the rock properties grid, not by the volume, which is bound for writing
// only.
CalculateRockDepths::CalculateRockDepths(std::shared_ptr<Kit::gl::TextureBase> rockDepths, Layers::Layer& water,
                                         Layers::Layer& lava, Layers::Layer& rockProperties,
                                         Layers::Layer& debugOutput, bool full, int step)
    : ComputeOperation({LayerBinding(rockProperties, {{0, Access::Read}, {1, Access::Read}}),
                        LayerBinding(water, {{0, Access::Read}}), LayerBinding(lava, {{0, Access::Read}}),
                        LayerBinding(std::move(rockDepths), {{0, Access::Write}}),
                        LayerBinding(debugOutput, {{0, Access::Write}})},
                       getComputeProgram(programName), workGroupsFor(rockProperties.size)) {
    // The tiles are rounded up, so a grid that is no multiple of 32 still has
    // every cell in one of them; the program skips what lies past the edge.
    if (!full)
        setTile(step, tilesPerSide, rockProperties.size);
}

// With full false a call refreshes one tile of sixteen, so the rest of the volume keeps what
// earlier steps wrote.
bool CalculateRockDepths::calculate(Stores::Manager& manager, int resolution, bool full, int step) {
    const auto water = manager.findLayer("water", resolution, {0, 0}).layer;
    const auto rockProperties = manager.findLayer("rockProperties", resolution, {0, 0}).layer;
    const auto debugOutput = manager.findLayer("debugOutput", resolution, {0, 0}).layer;
    const auto lava = manager.findLayer("lava", resolution, {0, 0}).layer;
    auto rockDepths = manager.findNamedLayer("rockDepths");
    // Has to be worked out before rockDepths is moved from and before the layers are dereferenced.
    const bool complete = water && rockProperties && debugOutput && lava && rockDepths;
    DH_ASSERT(complete, "could not run");
    // Stands beside the assertion so that a missing layer still ends the call here if the
    // assertion lets execution go on.
    if (!complete)
        return false;
    CalculateRockDepths pass(std::move(rockDepths), *water, *lava, *rockProperties, *debugOutput, full, step);
    pass.dispatch();
    return true;
}

void CalculateRockDepths::setUniforms() {
    ComputeOperation::setUniforms();
    program->uniform("Y_SIZE", Graphics::Terrain::rockDepthLevels);
    program->uniform("ROCK_DEPTH_RESOLUTION", Graphics::Terrain::rockDepthResolution);
    program->uniform("WRITE_DEBUG", debugMethod() == DebugMethod::ROCK_DEPTHS);
    program->uniform("DEBUG_LAYER", simulationParameters().rockDepthDebugLayer);
}

} // namespace Simulation::Data::Operations
