/*
 * Creates 2-D and rectangle textures, fills them from raw memory or surfaces, and reads them back
 * into surfaces. The create functions check the size, settle the internal format, allocate storage
 * through the constructor and then upload level 0, building mipmaps if there are more levels.
 * Surface rows run from the top down, while GL's run from the bottom up; topDown decides whether
 * uploads and reads reverse them. Raw data is uploaded in memory order whatever that flag says.
 */
#include "Platform/Kit/gl/Texture2d.h"

#include "Platform/Kit/gl/Exception.h"

#include <epoxy/gl.h>

#include <string>
#include <type_traits>

namespace Kit::gl {

namespace {

template <typename T>
constexpr GLenum glTypeOf() {
    if constexpr (std::is_same_v<T, uint8_t>)
        return GL_UNSIGNED_BYTE;
    else if constexpr (std::is_same_v<T, uint16_t>)
        return GL_UNSIGNED_SHORT;
    else
        return GL_FLOAT;
}

// Picks a format that keeps the sample type's depth: float samples without alpha give GL_RGB32F,
// 8-bit samples with alpha give GL_RGBA8.
template <typename T>
GLint automaticFormatOf(bool alpha) {
    if constexpr (std::is_same_v<T, uint8_t>)
        return alpha ? GL_RGBA8 : GL_RGB8;
    else if constexpr (std::is_same_v<T, uint16_t>)
        return alpha ? GL_RGBA16 : GL_RGB16;
    else
        return alpha ? GL_RGBA32F : GL_RGB32F;
}

// Rows of a surface packed without padding; the default alignment of 4
// would misread RGB8 rows of odd widths.
class UnpackAlignmentOne {
public:
    UnpackAlignmentOne() {
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &previous);
        // An RGB8 row 5 texels wide takes 15 bytes; with an alignment of 4, GL would look for the
        // next row at byte 16.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }
    ~UnpackAlignmentOne() { glPixelStorei(GL_UNPACK_ALIGNMENT, previous); }

private:
    GLint previous = 4;
};

// Runs before any GL object is made, so a bad size throws with nothing to clean up.
void checkSize(int width, int height) {
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (width <= 0 || height <= 0 || width > largest || height > largest)
        throw Exception("a texture of " + std::to_string(width) + " x " + std::to_string(height) +
                        " texels cannot be made (largest side " + std::to_string(largest) + ")");
}

} // namespace

Texture2d::Texture2d(GLenum target, int width, int height, const Format& format, GLint internalFormat)
    : TextureBase(target, format), width(width), height(height), topDown(format.getLoadTopDown()) {
    this->internalFormat = internalFormat;
    // Rectangle textures cannot have mipmaps, so they get one level even if the format asks for
    // more.
    levels = (format.hasMipmapping() && target != GL_TEXTURE_RECTANGLE) ? fullMipChain(width, height) : 1;
    // This storage is immutable: size, format and level count are fixed from here on, and later
    // uploads only replace texels.
    glTextureStorage2D(id, levels, GLenum(internalFormat), width, height);
    applyParameters(format);
}

Texture2dRef Texture2d::create(int width, int height, const Format& format) {
    checkSize(width, height);
    const GLint internal = format.isAutoInternalFormat() ? GL_RGBA8 : format.getInternalFormat();
    return std::make_shared<Texture2d>(format.getTarget(), width, height, format, internal);
}

Texture2dRef Texture2d::create(const void* data, GLenum dataFormat, int width, int height, const Format& format) {
    auto texture = create(width, height, format);
    // With null data the storage is still allocated, but its texels are undefined until something
    // writes them.
    if (data) {
        const GLenum type = format.getDataType() == Format::automatic ? texture->getDataType()
                                                                       : GLenum(format.getDataType());
        texture->update(data, dataFormat, type, 0, width, height);
        if (texture->levels > 1)
            texture->generateMipmaps();
    }
    return texture;
}

template <typename T>
Texture2dRef Texture2d::createFrom(const SurfaceT<T>& surface, const Format& format) {
    // Works on a copy so the caller's format stays as it was. The automatic choice is settled here
    // because create() would otherwise fall back to GL_RGBA8, losing the precision of 16-bit and
    // float surfaces.
    Format chosen = format;
    if (chosen.isAutoInternalFormat())
        chosen.internalFormat(automaticFormatOf<T>(surface.hasAlpha()));
    auto texture = create(surface.getWidth(), surface.getHeight(), chosen);
    texture->updateFrom(surface);
    if (texture->levels > 1)
        texture->generateMipmaps();
    return texture;
}

Texture2dRef Texture2d::create(const Surface8u& surface, const Format& format) { return createFrom(surface, format); }
Texture2dRef Texture2d::create(const Surface16u& surface, const Format& format) { return createFrom(surface, format); }
Texture2dRef Texture2d::create(const Surface32f& surface, const Format& format) { return createFrom(surface, format); }

// Expects tightly packed rows and writes only the given level; it does not rebuild mipmaps.
void Texture2d::update(const void* data, GLenum dataFormat, GLenum dataType, int level, int width, int height,
                       int x, int y) {
    UnpackAlignmentOne alignment;
    glTextureSubImage2D(id, level, x, y, width, height, dataFormat, dataType, data);
}

// The surface must match the texture's size exactly, or this throws before uploading anything.
// Only level 0 is written; createFrom() rebuilds the mipmaps itself.
template <typename T>
void Texture2d::updateFrom(const SurfaceT<T>& surface) {
    if (surface.getWidth() != width || surface.getHeight() != height)
        throw Exception("a surface of " + std::to_string(surface.getWidth()) + " x " +
                        std::to_string(surface.getHeight()) + " cannot update a texture of " +
                        std::to_string(width) + " x " + std::to_string(height));
    const GLenum pixelFormat = surface.hasAlpha() ? GL_RGBA : GL_RGB;
    if (topDown) {
        update(surface.getData(), pixelFormat, glTypeOf<T>(), 0, width, height);
        return;
    }
    // An image's top row belongs at t = 1 in GL's bottom-up rows.
    UnpackAlignmentOne alignment;
    // Each row is uploaded on its own to reverse the order without a flipped copy: at height 4,
    // row 0 goes to y = 3 and row 3 to y = 0.
    for (int row = 0; row < height; ++row)
        glTextureSubImage2D(id, 0, 0, height - 1 - row, width, 1, pixelFormat, glTypeOf<T>(), surface.getRow(row));
}

void Texture2d::update(const Surface8u& surface) { updateFrom(surface); }
void Texture2d::update(const Surface16u& surface) { updateFrom(surface); }
void Texture2d::update(const Surface32f& surface) { updateFrom(surface); }

template <typename T>
SurfaceT<T> Texture2d::readSurface() const {
    // Formats with one or two channels are forced to an alpha surface so its four-channel rows
    // match the GL_RGBA read below. A one-channel texel of 0.5 comes back as (0.5, 0, 0, 1).
    const bool alpha = hasAlpha() || InternalFormat::channelCount(internalFormat) < 3;
    SurfaceT<T> surface(width, height, alpha);
    const size_t bytes = surface.getRowBytes() * size_t(height);
    if (InternalFormat::channelCount(internalFormat) < 3) {
        // One- and two-channel textures read as RGBA fill blue with 0 and alpha with 1.
        getData(GL_RGBA, glTypeOf<T>(), surface.getData(), bytes);
    } else {
        getData(alpha ? GL_RGBA : GL_RGB, glTypeOf<T>(), surface.getData(), bytes);
    }
    // Undoes the row reversal made on upload, so a surface written and read back keeps its top row
    // first.
    if (!topDown)
        surface.flipVertical();
    return surface;
}

Surface8u Texture2d::readSurface8u() const { return readSurface<uint8_t>(); }
Surface16u Texture2d::readSurface16u() const { return readSurface<uint16_t>(); }
Surface32f Texture2d::readSurface32f() const { return readSurface<float>(); }

} // namespace Kit::gl
