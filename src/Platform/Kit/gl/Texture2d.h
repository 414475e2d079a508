#pragma once

#include "Platform/Kit/Surface.h"
#include "Platform/Kit/gl/TextureBase.h"

#include <glm/vec2.hpp>

#include <memory>

namespace Kit::gl {

class Texture2d;
using Texture2dRef = std::shared_ptr<Texture2d>;
using TextureRef = Texture2dRef;

// A 2-D (GL_TEXTURE_2D) or rectangle (GL_TEXTURE_RECTANGLE) texture with
// immutable storage: its size and internal format are fixed at creation,
// its texels can be replaced in place.
class Texture2d : public TextureBase {
public:
    // Empty texels; an automatic internal format becomes GL_RGBA8.
    static Texture2dRef create(int width, int height, const Format& format = Format());
    // From raw pixels of `dataFormat` (GL_RED ... GL_RGBA_INTEGER) and the
    // format's data type (or the internal format's when automatic), rows
    // packed without padding, row 0 at t = 0.
    static Texture2dRef create(const void* data, GLenum dataFormat, int width, int height,
                               const Format& format = Format());
    static Texture2dRef create(const Surface8u& surface, const Format& format = Format());
    static Texture2dRef create(const Surface16u& surface, const Format& format = Format());
    static Texture2dRef create(const Surface32f& surface, const Format& format = Format());

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    glm::ivec2 getSize() const { return {width, height}; }
    float getAspectRatio() const { return height ? float(width) / float(height) : 1.0f; }
    bool isTopDown() const { return topDown; }

    // Replaces a region of one mip level in place from raw pixels.
    void update(const void* data, GLenum dataFormat, GLenum dataType, int level, int width, int height,
                int x = 0, int y = 0);
    // Replaces the whole of level 0 from a surface of the texture's size.
    void update(const Surface8u& surface);
    void update(const Surface16u& surface);
    void update(const Surface32f& surface);

    // The texels of level 0 in a surface, rows in the order they were
    // uploaded (a surface made from `create(surface)` reads back equal).
    Surface8u readSurface8u() const;
    Surface16u readSurface16u() const;
    Surface32f readSurface32f() const;

    Texture2d(GLenum target, int width, int height, const Format& format, GLint internalFormat);

private:
    template <typename T>
    static Texture2dRef createFrom(const SurfaceT<T>& surface, const Format& format);
    template <typename T>
    void updateFrom(const SurfaceT<T>& surface);
    template <typename T>
    SurfaceT<T> readSurface() const;

    int width;
    int height;
    bool topDown;
};

} // namespace Kit::gl
