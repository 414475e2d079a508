/*
 * Decides which internal formats can be read back and how. PixelBufferReader sizes its buffer from
 * bytesPerTexel and later copies those bytes straight into the array from makeArray, so an entry's
 * element type must be exactly bytesPerTexel large: GL_RG16 has 4 bytes and becomes two unsigned
 * shorts.
 */
#include "Simulation/Data/ReadBackFormat.h"

#include "Simulation/Data/Array2D.h"
#include "Util/Exception.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

#include <array>

namespace Simulation::Data {

namespace {

// Each instantiation has the same signature, so the table can hold it as a plain function pointer.
template <typename T>
std::unique_ptr<Array2DGeneric> makeArrayOf(glm::ivec2 size, int resolution) {
    return std::make_unique<Array2D<T>>(size, resolution);
}

// Integer rows of 32 bits are delivered as float arrays holding the raw bit
// patterns; the receiver reinterprets them.
const ReadBackFormat table[] = {
    {GL_RGBA8, 4, GL_RGBA, makeArrayOf<std::array<unsigned char, 4>>},
    {GL_RG16, 4, GL_RG, makeArrayOf<std::array<unsigned short, 2>>},
    {GL_R32UI, 4, GL_RED_INTEGER, makeArrayOf<unsigned int>},
    {GL_RGBA16, 8, GL_RGBA, makeArrayOf<std::array<unsigned short, 4>>},
    {GL_RG32F, 8, GL_RG, makeArrayOf<std::array<float, 2>>},
    {GL_RG8, 2, GL_RG, makeArrayOf<std::array<unsigned char, 2>>},
    {GL_RGBA32F, 16, GL_RGBA, makeArrayOf<std::array<float, 4>>},
    {GL_RGBA32UI, 16, GL_RGBA_INTEGER, makeArrayOf<std::array<float, 4>>},
    {GL_RGBA32I, 16, GL_RGBA_INTEGER, makeArrayOf<std::array<float, 4>>},
};

} // namespace

const ReadBackFormat* ReadBackFormat::find(GLint internalFormat) {
    for (const auto& format : table)
        if (format.internalFormat == internalFormat)
            return &format;
    return nullptr;
}

// For callers that cannot go on without a format; find suits those that report the failure
// themselves.
const ReadBackFormat& ReadBackFormat::get(GLint internalFormat) {
    if (const auto* format = find(internalFormat))
        return *format;
    throw Exception(fmt::format("Unsupported internal format: {}", internalFormat));
}

} // namespace Simulation::Data
