/*
 * Binds the texture behind one layer row as a load-only image; the row must exist in the layer.
 */
#include "Simulation/Data/Operations/ReadOnlyImage.h"

#include "Simulation/Data/Layers/Layer.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Operations {

void bindReadOnlyImage(const Layers::Layer& layer, int row, unsigned unit) {
    layer.getGPUData()->textures[std::size_t(row)].texture->bindImage(unit, GL_READ_ONLY);
}

} // namespace Simulation::Data::Operations
