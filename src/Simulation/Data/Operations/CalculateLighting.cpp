/*
 * Sets up the ambient-light compute pass, over the whole terrain or one quarter of it. The
 * constructor fixes the program and the tile, so an operation belongs to the debug method and step
 * it was built with; setUniforms then sends the occlusion offsets, their ratio and the light
 * state.
 */
#include "Simulation/Data/Operations/CalculateLighting.h"

#include "Graphics/Lighting.h"
#include "Simulation/Data/DebugMethod.h"
#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Data/Operations/ComputePrograms.h"
#include "Simulation/Data/Operations/ReadOnlyImage.h"

#include <array>

namespace Simulation::Data::Operations {

namespace {

// After the lighting row and the two debug rows.
constexpr unsigned heightsImageUnit = 3;

} // namespace

// Builds the list once: four distances times eight directions gives 32 offsets, nearest first.
// Directions are scaled per axis, so at distance 16 a diagonal becomes (16, 16), which is further
// off than (16, 0).
const std::vector<glm::ivec2>& CalculateLighting::occlusionOffsets() {
    static const std::vector<glm::ivec2> offsets = [] {
        constexpr std::array<int, 4> distances{1, 2, 4, 16};
        constexpr std::array<glm::ivec2, 8> directions{
            {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}}};
        std::vector<glm::ivec2> list;
        for (int distance : distances)
            for (glm::ivec2 direction : directions)
                list.push_back(direction * distance);
        return list;
    }();
    return offsets;
}

float& CalculateLighting::occlusionLightingRatio() {
    static float ratio = 1.5f;
    return ratio;
}

CalculateLighting::CalculateLighting(Layers::Layer& terrain, Layers::Layer& lighting, Layers::Layer& debugOutput,
                                     Graphics::Lighting& state, bool full, int step)
    : ComputeOperation({LayerBinding(terrain, {{Layers::Layout::Water::surfaceHeight.row, Access::Read}}), LayerBinding(lighting, {{0, Access::Write}}),
                        LayerBinding(debugOutput, {{0, Access::Write}, {1, Access::Write}})},
                       getComputeProgram(debugMethod() == DebugMethod::LIGHTING ? debugProgramName : programName),
                       workGroupsFor(terrain.size)),
      lighting(&state) {
    // A partial call narrows the work to the quarter chosen by step; a full one keeps the groups
    // computed from the terrain size and ignores step.
    if (!full)
        setTile(step, quartersPerSide, lighting.size);
}

void CalculateLighting::dispatch() {
    // The terrain must stay the first binding in the constructor, as the heights image is taken
    // from it by position.
    bindReadOnlyImage(*bindings[0].layer, Layers::Layout::Water::surfaceHeight.row, heightsImageUnit);
    ComputeOperation::dispatch();
}

void CalculateLighting::setUniforms() {
    ComputeOperation::setUniforms();
    const auto& offsets = occlusionOffsets();
    program->uniform("OCCLUSION_LIGHTING_RATIO", occlusionLightingRatio());
    program->uniform("OCCLUSION_OFFSETS", offsets.data(), int(offsets.size()));
    program->uniform("NUM_OCCLUSION_OFFSETS", int(offsets.size()));
    program->uniform("WRITE_DEBUG", debugMethod() == DebugMethod::LIGHTING);
    lighting->setUniforms(program);
}

} // namespace Simulation::Data::Operations
