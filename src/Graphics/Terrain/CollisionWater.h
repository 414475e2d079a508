#pragma once

#include "Platform/Kit/gl/GlslProg.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>

namespace Graphics::Terrain {

// The collision sandbox's sea: a fixed box of water centred on the origin,
// its surface just above the ground plane. Render thread only.
class CollisionWater {
public:
    // One flat face of the box, spanned by its two axes.
    struct Quad {
        glm::vec3 centre;
        // Along the right axis, then along the up axis.
        glm::vec2 extents;
        glm::vec3 right;
        glm::vec3 up;
    };

    CollisionWater();
    virtual ~CollisionWater() = default;

    // Culls back faces, so from any side only the outside shows.
    void draw();
    // The top and then the sides facing +x, -x, +z and -z.
    std::array<Quad, 5> quads() const;

    Kit::gl::GlslProgRef program;
    glm::vec2 size{40.0f, 40.0f};
};

} // namespace Graphics::Terrain
