#pragma once

#include "Graphics/Textures/TextureSet.h"

#include <glm/vec2.hpp>

#include <array>
#include <cstdint>
#include <limits>

namespace Graphics::Terrain {
class MeshPool;
}

namespace Display::Layers {

// One chunk size a layer can show, and how its meshes are made. A node is
// shown at this resolution when its size equals the extent.
struct Resolution {
    std::int32_t index = 0;
    // Cells per vertex step, as a scale code.
    std::int32_t resolution = 1;
    glm::ivec2 extent{0};
    Graphics::Textures::TextureSet textureSet{1, nullptr};
    // Owned by the layer's pool list.
    Graphics::Terrain::MeshPool* pool = nullptr;
    bool enabled = true;
    std::int32_t depthOffset = 0;
    // t0 is also the farthest distance at which its chunks are drawn.
    std::array<float, 4> transition{std::numeric_limits<float>::max(), 1.0f, -1.0f, 1.0f};
    bool useTransition = false;
};

} // namespace Display::Layers
