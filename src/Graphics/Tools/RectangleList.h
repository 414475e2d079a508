#pragma once

#include "Platform/Kit/gl/Batch.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <vector>

namespace Graphics::Tools {

// Coloured horizontal rectangles, drawn as one mesh that is rebuilt only
// when the list changed since the last draw.
class RectangleList {
public:
    struct Rectangle {
        // x1, z1, x2, z2 on the ground plane.
        glm::vec4 rect;
        glm::vec4 colour;
        // The height it is drawn at.
        int32_t level;
    };

    RectangleList() = default;
    virtual ~RectangleList() = default;

    void add(glm::vec4 rect, glm::vec4 colour, int32_t level);
    // Rebuilds the (empty) mesh at once.
    void clear();
    virtual void draw();

    const Kit::gl::VboMeshRef& getMesh() const { return mesh; }

private:
    void rebuild();

    std::vector<Rectangle> rectangles;
    bool dirty = true;
    Kit::gl::VboMeshRef mesh;
    Kit::gl::BatchRef batch;
};

} // namespace Graphics::Tools
