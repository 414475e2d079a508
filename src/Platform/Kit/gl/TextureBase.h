#pragma once

#include "Platform/Kit/gl/Exception.h"
#include "Platform/Kit/gl/GlTypes.h"
#include "Platform/Kit/gl/TextureFormat.h"

#include <cstddef>
#include <cstdint>

namespace Kit::gl {

// What every texture shares: its GL name, target, internal format and the
// binding to a texture unit. The texture owns its name and deletes it.
class TextureBase {
public:
    using Format = TextureFormat;

    virtual ~TextureBase();
    TextureBase(const TextureBase&) = delete;
    TextureBase& operator=(const TextureBase&) = delete;

    GLuint getId() const { return id; }
    GLenum getTarget() const { return target; }
    GLint getInternalFormat() const { return internalFormat; }
    // The pixel type that matches the internal format (GL_FLOAT for float formats, ...).
    GLenum getDataType() const;
    bool hasAlpha() const;
    int getMipLevels() const { return levels; }

    // Binds to a texture unit and makes that unit active.
    void bind(uint8_t textureUnit = 0) const;
    void unbind(uint8_t textureUnit = 0) const;
    // Bound as an image for compute programs (glBindImageTexture), every
    // layer when layered; access is GL_READ_ONLY, GL_WRITE_ONLY or GL_READ_WRITE.
    void bindImage(GLuint imageUnit, GLenum access, int level = 0) const;

    void setWrap(GLenum s, GLenum t);
    void setMinFilter(GLenum filter);
    void setMagFilter(GLenum filter);
    void setLabel(const std::string& label);
    void generateMipmaps();

    // Raw read of one mip level (glGetTextureImage); `bytes` bounds the write.
    void getData(GLenum pixelFormat, GLenum pixelType, void* out, size_t bytes, int level = 0) const;

protected:
    TextureBase(GLenum target, const TextureFormat& format);
    void applyParameters(const TextureFormat& format);

    GLuint id = 0;
    GLenum target;
    GLint internalFormat = 0;
    int levels = 1;
};

// Mip levels of a full chain for a size: floor(log2(largest side)) + 1.
int fullMipChain(int width, int height, int depth = 1);

} // namespace Kit::gl
