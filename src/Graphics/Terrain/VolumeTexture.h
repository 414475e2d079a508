#pragma once

#include "Platform/Kit/gl/Texture3d.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <string>

namespace Graphics::Terrain {

// The terrain volumes' format: RGBA8, linear filtering, no mipmaps, clamped to
// `border` across the grid and to the edge along the third axis.
Kit::gl::TextureFormat volumeTextureFormat(const glm::vec4& border);

// The bytes a volume of this size takes (four a texel, its RGBA8).
std::uint64_t volumeTextureBytes(glm::ivec3 size);

// Whether the driver would make a volume of this size, asked of its proxy
// target without making one (a driver may refuse a texture larger than it
// can hold in one piece, whatever its sides).
bool volumeTextureFits(glm::ivec3 size);

// A whole-world 3-D texture, or the kit's error for a volume the driver
// refuses (a side beyond GL_MAX_3D_TEXTURE_SIZE, or out of memory), with
// `what` in front so the player's report says which volume it was.
Kit::gl::Texture3dRef createVolumeTexture(glm::ivec3 size, const Kit::gl::TextureFormat& format,
                                          const std::string& what);

} // namespace Graphics::Terrain
