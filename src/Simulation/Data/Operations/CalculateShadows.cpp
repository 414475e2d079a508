/*
 * Runs the terrain shadow pass: surface heights go in, two unsigned-integer shadow rows come out.
 * groupSizeFor gives both the dispatch width and the groupSize uniform, and the two must stay in
 * step.
 */
#include "Simulation/Data/Operations/CalculateShadows.h"

#include "Graphics/Lighting.h"
#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Data/Operations/ComputePrograms.h"
#include "Simulation/Data/Operations/ReadOnlyImage.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace Simulation::Data::Operations {

namespace {

constexpr unsigned heightsImageUnit = 2;

} // namespace

// Follows the longer side, and the added one covers any remainder: 512 by 256 gives 512 / 64 + 1 =
// 9, so the constructor asks for 18 groups in one row.
int CalculateShadows::groupSizeFor(glm::ivec2 size) { return std::max(size.x, size.y) / 64 + 1; }

CalculateShadows::CalculateShadows(Layers::Layer& terrain, Layers::Layer& shadows, Graphics::Lighting& lighting)
    : ComputeOperation({LayerBinding(terrain, {{Layers::Layout::Water::surfaceHeight.row, Access::Read}}),
                        LayerBinding(shadows, {{0, Access::Write, GL_R32UI}, {1, Access::Write, GL_R32UI}})},
                       getComputeProgram(programName), {2 * groupSizeFor(terrain.size), 1, 1}),
      lighting(&lighting), groupSize(groupSizeFor(terrain.size)) {}

void CalculateShadows::dispatch() {
    // Bound before the base class dispatches, so that the heights are in place when the shader
    // starts.
    bindReadOnlyImage(*bindings[0].layer, Layers::Layout::Water::surfaceHeight.row, heightsImageUnit);
    ComputeOperation::dispatch();
}

void CalculateShadows::setUniforms() {
    ComputeOperation::setUniforms();
    lighting->setUniforms(program);
    program->uniform("groupSize", groupSize);
}

} // namespace Simulation::Data::Operations
