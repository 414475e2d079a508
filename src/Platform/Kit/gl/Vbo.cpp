/*
 * Owns one GL buffer and remembers its byte size, so partial reads and writes can be checked
 * before they reach GL. Data moves through the buffer's name and needs no bind.
 */
#include "Platform/Kit/gl/Vbo.h"

#include "Platform/Kit/gl/Exception.h"

#include <epoxy/gl.h>

#include <string>

namespace Kit::gl {

VboRef Vbo::create(GLenum target, size_t bytes, const void* data, GLenum usage) {
    return std::make_shared<Vbo>(target, bytes, data, usage);
}

Vbo::Vbo(GLenum target, size_t bytes, const void* data, GLenum usage) : target(target), usage(usage) {
    glCreateBuffers(1, &id);
    // With zero bytes only the name exists; bufferData must give it a store before any bytes can
    // be written.
    if (bytes > 0)
        bufferData(bytes, data, usage);
}

Vbo::~Vbo() {
    if (id)
        glDeleteBuffers(1, &id);
}

void Vbo::bind() const { glBindBuffer(target, id); }

void Vbo::unbind() const { glBindBuffer(target, 0); }

void Vbo::bufferData(size_t bytes, const void* data, GLenum newUsage) {
    usage = newUsage;
    // The later range checks rely on this size. Null data allocates the store with undefined
    // contents.
    size = bytes;
    glNamedBufferData(id, GLsizeiptr(bytes), data, usage);
}

void Vbo::bufferSubData(size_t offset, size_t bytes, const void* data) {
    // The second test catches a sum that wraps around size_t and would look small enough.
    if (offset + bytes > size || offset + bytes < offset)
        throw Exception("a write of " + std::to_string(bytes) + " bytes at " + std::to_string(offset) +
                        " does not fit a buffer of " + std::to_string(size));
    glNamedBufferSubData(id, GLintptr(offset), GLsizeiptr(bytes), data);
}

void Vbo::getBufferSubData(size_t offset, size_t bytes, void* out) const {
    if (offset + bytes > size || offset + bytes < offset)
        throw Exception("a read of " + std::to_string(bytes) + " bytes at " + std::to_string(offset) +
                        " does not fit a buffer of " + std::to_string(size));
    glGetNamedBufferSubData(id, GLintptr(offset), GLsizeiptr(bytes), out);
}

} // namespace Kit::gl
