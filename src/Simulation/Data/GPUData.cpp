/*
 * Creates one texture per requested format, puts a framebuffer over them when their types allow
 * it, and reads single rows back to the CPU. The constructor fills the slots first, because
 * canUseFramebuffer and createFramebuffer both work from them.
 */
#include "Simulation/Data/GPUData.h"

#include "Simulation/Data/PixelBufferReader.h"
#include "Util/Assert.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

#include <algorithm>

namespace Simulation::Data {

Kit::gl::Texture2dRef GPUData::createTexture(glm::ivec2 size, const Kit::gl::TextureFormat& format,
                                             const void* pixels, GLenum pixelFormat) {
    Kit::gl::Texture2dRef texture;
    try {
        texture = pixels ? Kit::gl::Texture2d::create(pixels, pixelFormat, size.x, size.y, format)
                         : Kit::gl::Texture2d::create(size.x, size.y, format);
    } catch (const Kit::gl::Exception&) {
        // A Kit exception thus ends in the same CreationFailedException as a null texture or one
        // with id 0.
        texture.reset();
    }
    if (!texture || texture->getId() == 0)
        throw CreationFailedException("Failed to create texture");
    return texture;
}

GPUData::GPUData(glm::ivec2 size, int resolution, const std::vector<Kit::gl::TextureFormat>& formats,
                 bool useFramebuffer)
    : size(size), resolution(resolution), useFramebuffer(useFramebuffer) {
    // A plain Exception, not a CreationFailedException: an empty grid is the
    // caller's mistake, not a lack of video memory.
    if (size.x <= 0 || size.y <= 0)
        throw Exception(fmt::format("cannot create zero sized GPU data: {}x{}", size.x, size.y));
    textures.reserve(formats.size());
    for (const auto& format : formats) {
        Slot slot;
        slot.format = format;
        slot.texture = createTexture(size, format);
        if (format.hasMipmapping())
            slot.texture->generateMipmaps();
        // Taken from the created texture rather than the requested format; canUseFramebuffer and
        // readRow go by these values.
        slot.internalFormat = slot.texture->getInternalFormat();
        slot.dataType = slot.texture->getDataType();
        textures.push_back(std::move(slot));
    }
    // Rows that cannot share a framebuffer are no error: the textures remain and framebuffer stays
    // unset.
    if (canUseFramebuffer())
        createFramebuffer(textures.front().format);
}

bool GPUData::canUseFramebuffer() const {
    if (!useFramebuffer || textures.empty())
        return false;
    // A single GL_R32F row rules the framebuffer out for the whole buffer, even when all rows have
    // that format.
    return std::all_of(textures.begin(), textures.end(), [&](const Slot& slot) {
        return slot.dataType == textures.front().dataType && slot.internalFormat != GL_R32F;
    });
}

void GPUData::createFramebuffer(const Kit::gl::TextureFormat& colourFormat) {
    auto format = Kit::gl::Fbo::Format().disableDepth().colorTexture(colourFormat);
    // With ten rows, rows 0 to 7 are attached; rows 8 and 9 exist only as textures.
    const std::size_t attached = std::min(textures.size(), maxColourAttachments);
    for (std::size_t i = 0; i < attached; ++i)
        format.attachment(GLenum(GL_COLOR_ATTACHMENT0 + i), textures[i].texture);
    framebuffer = Kit::gl::Fbo::create(size.x, size.y, format);
}

std::unique_ptr<Array2DGeneric> GPUData::readRow(unsigned row) const {
    Util::require(row < textures.size(), "data buffer reading row out of range", __FILE__, __LINE__);
    const Slot& slot = textures[row];
    PixelBufferReader reader(size, resolution, slot.dataType, slot.internalFormat);
    reader.startRead(slot.texture);
    // toArray needs the finished transfer, so this blocks the calling thread, where AsyncReader
    // checks isReady instead.
    reader.waitFence();
    return reader.toArray();
}

} // namespace Simulation::Data
