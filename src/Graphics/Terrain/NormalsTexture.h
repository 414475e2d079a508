#pragma once

#include "Platform/Kit/gl/Texture3d.h"

#include <glm/vec2.hpp>

#include <cstdint>

namespace Graphics::Terrain {

// The world's "normals" volume: two RGBA8 slices of one texel per cell,
// reading (0, 1, 0, 0) beyond the map. Contents come from the water-offset
// pass. Throws the kit's error naming the size when the driver refuses it.
Kit::gl::Texture3dRef createNormalsTexture(glm::ivec2 mapSize);
// The bytes that volume takes, before it is made.
std::uint64_t normalsTextureBytes(glm::ivec2 mapSize);

} // namespace Graphics::Terrain
