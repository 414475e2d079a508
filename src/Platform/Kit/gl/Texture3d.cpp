/*
 * Makes volume and layered textures with fixed storage and fills them from raw pixels. Both create
 * overloads pass through one size check and the constructor, which settles the level count,
 * allocates the storage and then applies the sampling state. The overload that takes pixels
 * uploads level 0 through update and has GL derive the smaller levels from it. A GL error during
 * creation becomes an exception.
 */
#include "Platform/Kit/gl/Texture3d.h"

#include <epoxy/gl.h>

#include <string>

namespace Kit::gl {

namespace {

// Any target other than GL_TEXTURE_2D_ARRAY falls back to GL_TEXTURE_3D. create makes the same
// test to pick its limits, so the two must agree.
GLenum targetOf(const TextureFormat& format) {
    return format.getTarget() == GL_TEXTURE_2D_ARRAY ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_3D;
}

} // namespace

Texture3d::Texture3d(GLenum target, int width, int height, int depth, const Format& format, GLint internalFormat)
    : TextureBase(target, format), width(width), height(height), depth(depth) {
    // levels must be final before the storage call, which fixes it for good, and before
    // applyParameters, which reads it. With mipmaps, 8 x 8 x 32 gets 6 levels as a 3-D texture but
    // 4 as an array.
    this->internalFormat = internalFormat;
    // Array layers are not reduced along the mip chain; 3-D slices are.
    if (format.hasMipmapping())
        levels = target == GL_TEXTURE_2D_ARRAY ? fullMipChain(width, height) : fullMipChain(width, height, depth);
    glTextureStorage3D(id, levels, GLenum(internalFormat), width, height, depth);
    applyParameters(format);
}

Texture3dRef Texture3d::create(int width, int height, int depth, const Format& format) {
    const bool array = format.getTarget() == GL_TEXTURE_2D_ARRAY;
    GLint largestSide = 0, largestDepth = 0;
    // An array has separate limits for its sides and its layers; a 3-D texture has one limit for
    // all three dimensions.
    glGetIntegerv(array ? GL_MAX_TEXTURE_SIZE : GL_MAX_3D_TEXTURE_SIZE, &largestSide);
    glGetIntegerv(array ? GL_MAX_ARRAY_TEXTURE_LAYERS : GL_MAX_3D_TEXTURE_SIZE, &largestDepth);
    const std::string texture =
        "a texture of " + std::to_string(width) + " x " + std::to_string(height) + " x " + std::to_string(depth);
    if (width <= 0 || height <= 0 || depth <= 0 || width > largestSide || height > largestSide || depth > largestDepth)
        throw Exception(texture + " cannot be made: the largest side is " + std::to_string(largestSide) +
                        ", the largest depth " + std::to_string(largestDepth));
    // Errors left by earlier calls are not this texture's.
    while (glGetError() != GL_NO_ERROR) {
    }
    const GLint internal = format.isAutoInternalFormat() ? GL_RGBA8 : format.getInternalFormat();
    auto made = std::make_shared<Texture3d>(targetOf(format), width, height, depth, format, internal);
    // A texture the driver could not store would draw garbage.
    if (const GLenum error = glGetError(); error != GL_NO_ERROR)
        throw Exception(texture + " cannot be made: " +
                        (error == GL_OUT_OF_MEMORY ? "out of memory" : "the driver refused it"));
    return made;
}

Texture3dRef Texture3d::create(const void* data, GLenum dataFormat, int width, int height, int depth,
                               const Format& format) {
    auto texture = create(width, height, depth, format);
    // Null data leaves the texels undefined and the smaller levels unbuilt.
    if (data) {
        const GLenum type = format.getDataType() == Format::automatic ? texture->getDataType()
                                                                       : GLenum(format.getDataType());
        texture->update(data, dataFormat, type, 0, width, height, depth);
        if (texture->levels > 1)
            texture->generateMipmaps();
    }
    return texture;
}

void Texture3d::update(const void* data, GLenum dataFormat, GLenum dataType, int level, int w, int h, int d, int x,
                       int y, int z) {
    // Rows arrive unpadded, so the alignment drops to 1 for the upload and is then put back. A row
    // of three GL_RGB byte texels is 9 bytes, which GL would step over as 12 at an alignment of 4.
    GLint previous = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &previous);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTextureSubImage3D(id, level, x, y, z, w, h, d, dataFormat, dataType, data);
    glPixelStorei(GL_UNPACK_ALIGNMENT, previous);
}

} // namespace Kit::gl
