#pragma once

#include "Platform/Kit/gl/GlTypes.h"

namespace Kit::gl {

// A texture whose texels are a buffer object's bytes (GL_TEXTURE_BUFFER),
// read in shaders by texelFetch on a samplerBuffer. It shows whichever
// buffer was attached last; a buffer replaced since must be attached again.
class BufferTexture {
public:
    explicit BufferTexture(GLenum internalFormat);
    ~BufferTexture();
    BufferTexture(const BufferTexture&) = delete;
    BufferTexture& operator=(const BufferTexture&) = delete;

    // 0 detaches: every texel then reads 0.
    void attach(GLuint buffer);
    void bind(GLuint unit) const;
    GLuint getId() const { return id; }

private:
    GLuint id = 0;
    GLenum internalFormat;
};

} // namespace Kit::gl
