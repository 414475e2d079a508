#pragma once

#include "Platform/Kit/gl/GlTypes.h"

#include <cstddef>
#include <memory>

namespace Kit::gl {

class Vbo;
using VboRef = std::shared_ptr<Vbo>;

// A buffer object: vertex data (GL_ARRAY_BUFFER), indices
// (GL_ELEMENT_ARRAY_BUFFER) or any other target.
class Vbo {
public:
    static VboRef create(GLenum target, size_t bytes = 0, const void* data = nullptr,
                         GLenum usage = 0x88E4 /* GL_STATIC_DRAW */);

    Vbo(GLenum target, size_t bytes, const void* data, GLenum usage);
    ~Vbo();
    Vbo(const Vbo&) = delete;
    Vbo& operator=(const Vbo&) = delete;

    GLuint getId() const { return id; }
    GLenum getTarget() const { return target; }
    GLenum getUsage() const { return usage; }
    size_t getSize() const { return size; }

    void bind() const;
    void unbind() const;
    // Replaces the whole store (new size allowed).
    void bufferData(size_t bytes, const void* data, GLenum usage);
    // Writes into the store; a write past its end is refused.
    void bufferSubData(size_t offset, size_t bytes, const void* data);
    void getBufferSubData(size_t offset, size_t bytes, void* out) const;

private:
    GLuint id = 0;
    GLenum target;
    GLenum usage;
    size_t size = 0;
};

} // namespace Kit::gl
