/*
 * Applies one brush stroke to the water, lava, rock and ice layers in a single compute pass. The
 * stroke is copied at construction and sent field by field as uniforms when the pass is
 * dispatched.
 */
#include "Simulation/Data/Operations/Edit.h"

#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Data/Operations/ComputePrograms.h"

namespace Simulation::Data::Operations {

// Eight rows are written, on image units 0 to 7, which is as many as OpenGL guarantees a compute
// shader. Row 0 of the lava is only read, so it takes a texture unit but no image.
Edit::Edit(const Worlds::WorldEdit& edit, Layers::Layer& water, Layers::Layer& lava, Layers::Layer& rockProperties,
           Layers::Layer& ice)
    : ComputeOperation(
          {LayerBinding(water, {{0, Access::ReadWrite}, {2, Access::ReadWrite}, {3, Access::ReadWrite}}),
           LayerBinding(lava, {{0, Access::Read}, {3, Access::ReadWrite}}),
           LayerBinding(rockProperties, {{0, Access::ReadWrite}, {1, Access::ReadWrite}}),
           LayerBinding(ice, {{0, Access::ReadWrite}, {1, Access::ReadWrite}})},
          getComputeProgram(programName), workGroupsFor(water.size)),
      edit(edit), cellSize(float(water.resolution)) {}

void Edit::setUniforms() {
    ComputeOperation::setUniforms();
    program->uniform("CELL_SIZE", cellSize);
    program->uniform("METHOD", edit.method);
    program->uniform("OBJECT", edit.object);
    program->uniform("RANDOM_SEED", edit.randomSeed);
    program->uniform("POSITION", edit.position);
    program->uniform("DELTA", edit.magnitude);
    program->uniform("SIZE", edit.size);
}

} // namespace Simulation::Data::Operations
