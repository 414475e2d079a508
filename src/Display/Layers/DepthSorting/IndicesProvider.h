#pragma once

#include <glm/vec2.hpp>

#include <cstdint>

namespace Kit {
class CameraPersp;
}

namespace Display::Layers {
class Chunk;
class Layer;
} // namespace Display::Layers

namespace Display::Layers::DepthSorting {

// Where a FarthestFirst layer gets each chunk's indices ordered back to front.
// mode 0 sorts by projected depth; layers pass 1.
class IndicesProvider {
public:
    virtual ~IndicesProvider() = default;
    virtual void indicesFor(const Layer& layer, Chunk& chunk, glm::ivec2 gridSize, glm::vec2 relativePosition,
                            const Kit::CameraPersp& camera, std::int32_t mode) = 0;
};

} // namespace Display::Layers::DepthSorting
