#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Graphics::Tools {

// Lines over the ground plane (height 0) every cell, drawn over everything.
class Grid {
public:
    // Both must be positive.
    Grid(glm::ivec2 cells, int cellSize);
    virtual ~Grid() = default;

    virtual void draw();

    // x and z of the first corner.
    glm::ivec2 origin{0};
    int width;
    int depth;
    int cellSize;
    glm::vec3 colour{127 / 255.0f, 1.0f, 192 / 255.0f};
};

} // namespace Graphics::Tools
