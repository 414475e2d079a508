#pragma once

#include "Platform/Kit/gl/GlslProg.h"

namespace Graphics::Terrain {

// Binds the land's own copy of "noise.png" (nearest filtering both ways) at
// unit 3 and sets "noiseTexture" and "noiseTextureSize". Loaded on first use
// and kept for the process. GL thread only.
void bindLandNoiseTexture(const Kit::gl::GlslProgRef& program);

} // namespace Graphics::Terrain
