/*
 * Creates GL storage in the constructor and frees it in the destructor, using direct-access calls
 * that leave the current renderbuffer binding alone.
 */
#include "Platform/Kit/gl/Renderbuffer.h"

#include <epoxy/gl.h>

namespace Kit::gl {

RenderbufferRef Renderbuffer::create(int width, int height, GLenum internalFormat, int samples) {
    return std::make_shared<Renderbuffer>(width, height, internalFormat, samples);
}

Renderbuffer::Renderbuffer(int width, int height, GLenum internalFormat, int samples)
    : width(width), height(height), internalFormat(internalFormat), samples(samples) {
    glCreateRenderbuffers(1, &id);
    // A count of zero or less takes the single-sample path, so the default of 0 gives plain
    // storage.
    if (samples > 0)
        glNamedRenderbufferStorageMultisample(id, samples, internalFormat, width, height);
    else
        glNamedRenderbufferStorage(id, internalFormat, width, height);
}

Renderbuffer::~Renderbuffer() {
    if (id)
        glDeleteRenderbuffers(1, &id);
}

} // namespace Kit::gl
