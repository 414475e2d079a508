/*
 * Builds row formats and adds up the GPU memory they need, from the formats alone, without making
 * a texture.
 */
#include "Simulation/Data/Layers/Shape.h"

#include "Simulation/Data/Layers/Layer.h"

#include <algorithm>

namespace Simulation::Data::Layers {

Shape Shape::uniform(int rowCount, GLint internalFormat, const std::vector<glm::vec4>& borderColours,
                     bool doubleBuffered) {
    Shape shape;
    shape.options = LayerOptions{doubleBuffered, true};
    for (int i = 0; i < rowCount; ++i) {
        ComponentFormat row;
        row.internalFormat = internalFormat;
        if (std::size_t(i) < borderColours.size())
            row.borderColour = borderColours[std::size_t(i)];
        shape.rows.push_back(row);
    }
    return shape;
}

// Negative sizes count as 0, and the product is formed in 64 bits so that large maps do not
// overflow. Four GL_RGBA32F rows take 64 bytes a cell, so 1024 by 1024 cells take 64 MiB, and
// bytesAt doubles that for two buffers.
std::uint64_t Shape::rowsBytesAt(glm::ivec2 size) const {
    std::uint64_t cellBytes = 0;
    for (const auto& row : rows)
        cellBytes += Layer::bytesPerTexel(row.internalFormat);
    return cellBytes * std::uint64_t(std::max(size.x, 0)) * std::uint64_t(std::max(size.y, 0));
}

std::uint64_t Shape::bytesAt(glm::ivec2 size) const { return rowsBytesAt(size) * (options.doubleBuffered ? 2 : 1); }

} // namespace Simulation::Data::Layers
