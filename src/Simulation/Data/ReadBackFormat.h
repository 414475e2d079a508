#pragma once

#include "Simulation/Data/Array2DGeneric.h"

#include "Platform/Kit/gl/GlTypes.h"

#include <cstddef>
#include <memory>

namespace Simulation::Data {

// How a row of one internal format travels back from the GPU: the bytes of a
// texel, the pixel format of the read, and the typed array the bytes become.
struct ReadBackFormat {
    GLint internalFormat;
    std::size_t bytesPerTexel;
    GLenum pixelFormat;
    // A zeroed array of the delivered element type.
    std::unique_ptr<Array2DGeneric> (*makeArray)(glm::ivec2 size, int resolution);

    // The format's entry, or null for a format that cannot be read back.
    static const ReadBackFormat* find(GLint internalFormat);
    // As find, but throws "Unsupported internal format: {}".
    static const ReadBackFormat& get(GLint internalFormat);
};

} // namespace Simulation::Data
