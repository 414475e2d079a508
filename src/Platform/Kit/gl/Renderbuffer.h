#pragma once

#include "Platform/Kit/gl/GlTypes.h"

#include <memory>

namespace Kit::gl {

class Renderbuffer;
using RenderbufferRef = std::shared_ptr<Renderbuffer>;

// Storage a framebuffer renders into but no shader samples: depth buffers
// and the multisampled twins of colour textures.
class Renderbuffer {
public:
    static RenderbufferRef create(int width, int height, GLenum internalFormat, int samples = 0);

    Renderbuffer(int width, int height, GLenum internalFormat, int samples);
    ~Renderbuffer();
    Renderbuffer(const Renderbuffer&) = delete;
    Renderbuffer& operator=(const Renderbuffer&) = delete;

    GLuint getId() const { return id; }
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    GLenum getInternalFormat() const { return internalFormat; }
    int getSamples() const { return samples; }

private:
    GLuint id = 0;
    int width, height;
    GLenum internalFormat;
    int samples;
};

} // namespace Kit::gl
