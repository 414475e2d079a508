#pragma once

#include "Simulation/Data/Layers/ComponentFormat.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Simulation::Data::Layers {

// What a layer is made of, apart from its size: its rows' formats and its
// buffers. Each layer kind has one, which both makes its textures and tells
// what a layer of any size would take before one is made.
struct Shape {
    std::vector<ComponentFormat> rows;
    LayerOptions options;

    // Rows of one internal format with a framebuffer, the border colours in
    // row order (rows past the list keep a clear border).
    static Shape uniform(int rowCount, GLint internalFormat, const std::vector<glm::vec4>& borderColours,
                         bool doubleBuffered);

    // The bytes every row of every buffer takes on the GPU at `size` cells.
    std::uint64_t bytesAt(glm::ivec2 size) const;
    // The same of one buffer: what a read-back of every row holds.
    std::uint64_t rowsBytesAt(glm::ivec2 size) const;
};

} // namespace Simulation::Data::Layers
