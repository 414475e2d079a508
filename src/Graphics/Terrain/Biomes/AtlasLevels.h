#pragma once

#include "Platform/Kit/gl/Texture3d.h"

namespace Graphics::Terrain::Biomes {

// The smaller mipmap levels of a plant atlas (an RGBA8 2-D array), made on
// the GPU from its first level (atlas_levels.glsl): each texel the cover-
// weighted colour of the texels it stands for, and their mean cover. The
// driver's own levels average the pictures' clear black texels in, which
// darkens every picture's edge more at each level. Render thread only.
class AtlasLevels {
public:
    // Makes every level after the first from the one before it; false, and
    // the levels left as they were, when the pass cannot be had.
    static bool make(Kit::gl::Texture3d& atlas);
};

} // namespace Graphics::Terrain::Biomes
