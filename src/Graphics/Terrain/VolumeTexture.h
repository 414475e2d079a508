#pragma once

#include "Platform/Kit/gl/Texture3d.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <string>

namespace Graphics::Terrain {

// A whole-world 3-D texture, or the kit's error naming `what` and its size
// when the driver refuses it (a side beyond GL_MAX_3D_TEXTURE_SIZE, or out of
// memory): a refused volume would otherwise sample as garbage.
// The terrain volumes' format: RGBA8, linear filtering, no mipmaps, clamped to
// `border` across the grid and to the edge along the third axis.
Kit::gl::TextureFormat volumeTextureFormat(const glm::vec4& border);

Kit::gl::Texture3dRef createVolumeTexture(glm::ivec3 size, const Kit::gl::TextureFormat& format,
                                          const std::string& what);

} // namespace Graphics::Terrain
