#pragma once

#include "Platform/Kit/gl/GlslProg.h"

namespace Graphics::Terrain {

// The two noise images, each loaded on first use and kept for the rest of the
// process. Each binder sets the program's sampler uniform to the unit, its size
// uniform to the image's width and height, and binds the texture there.

// "noise.png": RGB8 white noise, repeating, nearest when shrunk, linear when
// stretched. Uniforms "noiseTexture" and "noiseTextureSize".
void bindNoiseTexture(const Kit::gl::GlslProg& program, int textureUnit);
// "perlin_noise.png": RGBA8 tiling Perlin noise, repeating, linear both ways.
// Uniforms "perlinNoiseTexture" and "perlinNoiseSize".
void bindPerlinNoiseTexture(const Kit::gl::GlslProg& program, int textureUnit);

} // namespace Graphics::Terrain
