#pragma once

#include "Platform/Kit/gl/Texture2d.h"
#include "Platform/Kit/gl/Texture3d.h"

#include <memory>

namespace Graphics::Terrain {

// What the land draws of the biomes: their palette, their overlay images and
// their storage buffers. The biomes manager serves it; until one is
// installed the land draws without biome colours.
class BiomeTextures {
public:
    virtual ~BiomeTextures() = default;

    // One texel per biome id along x.
    virtual Kit::gl::Texture2dRef paletteTexture() = 0;
    // One layer per biome id.
    virtual Kit::gl::Texture3dRef overlayTextures() = 0;
    // The four shader storage buffers at binding points 0 to 3.
    virtual void bindBuffers() = 0;

    static void install(std::shared_ptr<BiomeTextures> source);
    static BiomeTextures* current();
};

} // namespace Graphics::Terrain
