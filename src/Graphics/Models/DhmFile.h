#pragma once

#include "Graphics/Models/ModelData.h"

#include "Platform/Kit/Surface.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

namespace Graphics::Models {

// The values of an animation texture: rows from row 0, each texel red, green,
// blue, alpha. Read straight into the surface the texture is made from.
using AnimationTexels = Kit::Surface32f;

// The ".dhm" model file: one ModelData as a portable binary archive, fields in
// a fixed order, no header beyond the archive's byte-order flag. Only names
// of textures are stored; the loader makes the textures.
namespace DhmFile {

// Writes everything but the textures; `texels` is the animation texture read
// back, or null when the model has none. Throws the archive's exception when
// the stream takes less than it is given.
void write(std::ostream& stream, const ModelData& model, const AnimationTexels* texels);

struct Contents {
    // The texture handles are empty; `emissive` and `ambientOcclusion` carry
    // their file names only.
    ModelData model;
    AnimationTexels texels; // empty when the model has no animation texture
};

// Reads a file of `size` bytes. Every count is checked against the bytes
// left before anything is allocated, and the texture's value count against
// its width and height; a short or inconsistent file throws the archive's
// exception.
Contents read(std::istream& stream, uint64_t size);

} // namespace DhmFile

} // namespace Graphics::Models
