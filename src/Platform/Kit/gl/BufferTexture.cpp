/*
 * Wraps a buffer texture through direct state access, so creating one or attaching a buffer leaves
 * the texture units' bindings as they are.
 */
#include "Platform/Kit/gl/BufferTexture.h"

#include <epoxy/gl.h>

namespace Kit::gl {

BufferTexture::BufferTexture(GLenum internalFormat) : internalFormat(internalFormat) {
    glCreateTextures(GL_TEXTURE_BUFFER, 1, &id);
}

BufferTexture::~BufferTexture() {
    if (id)
        glDeleteTextures(1, &id);
}

void BufferTexture::attach(GLuint buffer) { glTextureBuffer(id, internalFormat, buffer); }

void BufferTexture::bind(GLuint unit) const { glBindTextureUnit(unit, id); }

} // namespace Kit::gl
