#include "Simulation/Data/Operations/ReadOnlyImage.h"

#include "Simulation/Data/Layers/Layer.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Operations {

void bindReadOnlyImage(const Layers::Layer& layer, int row, unsigned unit) {
    const auto& slot = layer.getGPUData()->textures[std::size_t(row)];
    glBindImageTexture(unit, slot.texture->getId(), 0, GL_FALSE, 0, GL_READ_ONLY, GLenum(slot.internalFormat));
}

} // namespace Simulation::Data::Operations
