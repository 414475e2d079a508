/*
 * Owns one GL texture name from constructor to destructor and carries the calls that textures of
 * different targets share. Parameters, labels, mipmaps and reads address the texture by its name,
 * so they leave the texture bindings alone; bind, unbind and bindImage are the calls that change
 * them. A derived class allocates the storage and sets internalFormat and levels, then calls
 * applyParameters.
 */
#include "Platform/Kit/gl/TextureBase.h"

#include "Platform/Kit/gl/Exception.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace Kit::gl {

// glCreateTextures makes a real object with its target fixed, not just a reserved name, so later
// calls can use the id without a bind first.
TextureBase::TextureBase(GLenum target, const TextureFormat& format) : target(target) {
    glCreateTextures(target, 1, &id);
    if (id == 0)
        throw Exception("the driver gave no texture name");
}

TextureBase::~TextureBase() {
    if (id)
        glDeleteTextures(1, &id);
}

void TextureBase::applyParameters(const TextureFormat& format) {
    // Rectangle and multisample textures refuse most sampler state; setting it
    // would only raise GL errors.
    if (target == GL_TEXTURE_2D_MULTISAMPLE)
        return;
    glTextureParameteri(id, GL_TEXTURE_WRAP_S, GLint(format.getWrapS()));
    glTextureParameteri(id, GL_TEXTURE_WRAP_T, GLint(format.getWrapT()));
    // The third coordinate of an array picks a layer and is not wrapped, so this applies to 3-D
    // textures alone.
    if (target == GL_TEXTURE_3D)
        glTextureParameteri(id, GL_TEXTURE_WRAP_R, GLint(format.getWrapR()));
    GLenum minFilter = format.getMinFilter();
    // With a single level, a mipmap filter is cut down to the part that works within a level:
    // GL_LINEAR_MIPMAP_NEAREST becomes GL_LINEAR.
    if (levels == 1 && (minFilter == GL_LINEAR_MIPMAP_LINEAR || minFilter == GL_LINEAR_MIPMAP_NEAREST))
        minFilter = GL_LINEAR;
    if (levels == 1 && (minFilter == GL_NEAREST_MIPMAP_NEAREST || minFilter == GL_NEAREST_MIPMAP_LINEAR))
        minFilter = GL_NEAREST;
    glTextureParameteri(id, GL_TEXTURE_MIN_FILTER, GLint(minFilter));
    glTextureParameteri(id, GL_TEXTURE_MAG_FILTER, GLint(format.getMagFilter()));
    glTextureParameteriv(id, GL_TEXTURE_SWIZZLE_RGBA, format.getSwizzleMask().data());
    const glm::vec4& border = format.getBorderColor();
    const float borderValues[4] = {border.r, border.g, border.b, border.a};
    glTextureParameterfv(id, GL_TEXTURE_BORDER_COLOR, borderValues);
    // Levels count from 0, so a chain of 6 ends at level 5.
    if (levels > 1)
        glTextureParameteri(id, GL_TEXTURE_MAX_LEVEL, levels - 1);
    if (!format.getLabel().empty())
        setLabel(format.getLabel());
}

GLenum TextureBase::getDataType() const { return InternalFormat::dataType(internalFormat); }

bool TextureBase::hasAlpha() const { return InternalFormat::hasAlpha(internalFormat); }

void TextureBase::bind(uint8_t textureUnit) const {
    glActiveTexture(GL_TEXTURE0 + textureUnit);
    glBindTexture(target, id);
}

// Clears whatever is bound to this target on the unit, even another texture, and leaves the unit
// active.
void TextureBase::unbind(uint8_t textureUnit) const {
    glActiveTexture(GL_TEXTURE0 + textureUnit);
    glBindTexture(target, 0);
}

void TextureBase::bindImage(GLuint imageUnit, GLenum access, int level) const {
    // A layered binding exposes all slices of the level, and GL then ignores the layer argument of
    // 0.
    const bool layered = target == GL_TEXTURE_3D || target == GL_TEXTURE_2D_ARRAY;
    glBindImageTexture(imageUnit, id, level, layered ? GL_TRUE : GL_FALSE, 0, access, GLenum(internalFormat));
}

void TextureBase::setWrap(GLenum s, GLenum t) {
    glTextureParameteri(id, GL_TEXTURE_WRAP_S, GLint(s));
    glTextureParameteri(id, GL_TEXTURE_WRAP_T, GLint(t));
}

// Passed on as given, without the single-level fallback of applyParameters.
void TextureBase::setMinFilter(GLenum filter) { glTextureParameteri(id, GL_TEXTURE_MIN_FILTER, GLint(filter)); }

void TextureBase::setMagFilter(GLenum filter) { glTextureParameteri(id, GL_TEXTURE_MAG_FILTER, GLint(filter)); }

void TextureBase::setLabel(const std::string& label) {
    glObjectLabel(GL_TEXTURE, id, GLsizei(label.size()), label.data());
}

void TextureBase::generateMipmaps() {
    // Rectangle textures have no mip levels, and GL would raise an error.
    if (target != GL_TEXTURE_RECTANGLE)
        glGenerateTextureMipmap(id);
}

// Rows are written without padding, so out is sized from the plain texel bytes. The caller's pack
// alignment is restored afterwards.
void TextureBase::getData(GLenum pixelFormat, GLenum pixelType, void* out, size_t bytes, int level) const {
    GLint packAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTextureImage(id, level, pixelFormat, pixelType, GLsizei(bytes), out);
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
}

int fullMipChain(int width, int height, int depth) {
    // The 1 in the list gives zero or negative sizes one level. Halving rounds down: 100, 50, 25,
    // 12, 6, 3, 1 makes 7 levels.
    int largest = std::max({width, height, depth, 1});
    int levels = 1;
    while (largest > 1) {
        largest /= 2;
        ++levels;
    }
    return levels;
}

} // namespace Kit::gl
