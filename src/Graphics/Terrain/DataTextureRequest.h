#pragma once

#include <glm/vec2.hpp>

#include <cstdint>
#include <string>

namespace Graphics::Terrain {

// One GPU texture a chunk mesh needs from the display to draw.
struct DataTextureRequest {
    std::string layerName;
    // The chunk's x and z cell position.
    glm::ivec2 chunk{0};
    // Signed scale of the store to read; meshes pass 0 for "any".
    int32_t resolution = 0;
    // Which of the store's textures (rows) is meant.
    int32_t textureIndex = 0;
    // A whole-world texture kept by the update service ("rockDepths").
    bool shared = false;
    // One of the display's own frame textures ("currentColour", "currentDepth").
    bool framebuffer = false;
    // Asked for far from the eye (the far canopy's fill): made only while
    // the store makes nothing else, one chunk at a time, so the chunks the
    // near meshes ask for never queue behind it.
    bool background = false;
};

} // namespace Graphics::Terrain
