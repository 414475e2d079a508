#pragma once

#include "Simulation/Data/Array2DGeneric.h"
#include "Util/Exception.h"

#include "Platform/Kit/gl/Fbo.h"
#include "Platform/Kit/gl/Texture2d.h"

#include <glm/vec2.hpp>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace Simulation::Data {

// The textures of one buffer of a layer: one rectangle texture per row, all of
// one size, and a framebuffer over them when the fragment passes may draw into
// them. Made, filled and destroyed on the thread that owns the GL context.
struct GPUData {
    class CreationFailedException : public Exception {
    public:
        using Exception::Exception;
    };

    struct Slot {
        Kit::gl::TextureFormat format;
        Kit::gl::Texture2dRef texture;
        // The pixel type matching the texture's internal format.
        GLenum dataType = 0;
        GLint internalFormat = 0;
    };

    GPUData(glm::ivec2 size, int resolution, const std::vector<Kit::gl::TextureFormat>& formats, bool useFramebuffer);

    // A framebuffer needs every attachment of one data type, and the fragment
    // passes cannot render into GL_R32F rows beside wider ones.
    bool canUseFramebuffer() const;
    static constexpr std::size_t maxColourAttachments = 8;

    // Builds, or rebuilds after a write replaced textures, the framebuffer
    // over the first eight rows.
    void createFramebuffer(const Kit::gl::TextureFormat& colourFormat);

    // A texture of the given size, optionally filled from raw pixels of
    // `pixelFormat` and the format's data type; the driver's refusal becomes
    // CreationFailedException, which world creation reports as lack of video memory.
    static Kit::gl::Texture2dRef createTexture(glm::ivec2 size, const Kit::gl::TextureFormat& format,
                                               const void* pixels = nullptr, GLenum pixelFormat = 0);

    // The rows the framebuffer draws into.
    int colourAttachmentCount() const { return int(std::min(textures.size(), maxColourAttachments)); }

    // Reads one row back, waiting for the GPU: for saving and tools.
    std::unique_ptr<Array2DGeneric> readRow(unsigned row) const;

    std::vector<Slot> textures;
    Kit::gl::FboRef framebuffer;
    glm::ivec2 size;
    int resolution;
    bool useFramebuffer;
};

} // namespace Simulation::Data
