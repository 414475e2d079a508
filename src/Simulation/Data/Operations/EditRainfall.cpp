/*
 * Applies one brush stroke to the rainfall layer in a compute pass over the whole layer. The
 * stroke and the layer's resolution are copied at construction, but the configuration is kept as a
 * pointer and read only in setUniforms.
 */
#include "Simulation/Data/Operations/EditRainfall.h"

#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Data/Operations/ComputePrograms.h"
#include "Simulation/Worlds/Config/Rainfall.h"

namespace Simulation::Data::Operations {

// All three rows are bound for reading and writing, so each takes a texture unit and an image
// unit, and the program has to write every one of them, even for cells outside the brush.
EditRainfall::EditRainfall(const Worlds::WorldEdit& edit, Layers::Layer& rainfall,
                           const Worlds::Config::Rainfall& configuration)
    : ComputeOperation({LayerBinding(rainfall, {{0, Access::ReadWrite},
                                                 {1, Access::ReadWrite},
                                                 {Layers::Layout::Rainfall::totalRainfall.row, Access::ReadWrite}})},
                       getComputeProgram(programName), workGroupsFor(rainfall.size)),
      edit(edit), resolution(rainfall.resolution), configuration(&configuration) {}

void EditRainfall::setUniforms() {
    ComputeOperation::setUniforms();
    program->uniform("resolution", resolution);
    program->uniform("mousePosition", edit.position);
    program->uniform("editMagnitude", edit.magnitude);
    program->uniform("affectedAreaRadius", edit.size);
    program->uniform("currentAttribute", edit.currentAttribute);
    // The array goes with its length, so the program's array must have room for that many
    // elements.
    program->uniform("attributeMappings", configuration->attributeMappings.data(),
                     int(configuration->attributeMappings.size()));
}

} // namespace Simulation::Data::Operations
