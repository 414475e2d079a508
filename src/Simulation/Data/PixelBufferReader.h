#pragma once

#include "Simulation/Data/Array2DGeneric.h"

#include "Platform/Kit/gl/Texture2d.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <thread>

// GL's fence type, declared as the loader declares it.
struct __GLsync;

namespace Simulation::Data {

// One pixel-pack buffer, mapped once for its whole life, that a texture is
// read into; a fence tells when the copy has finished. Everything but toArray
// and the destructor runs on the GL thread; toArray touches only the mapping
// and may run anywhere once the fence has signalled. Destroyed on another
// thread (the last read handle went there), the reader leaves its buffer and
// fence to the GL thread, which releases them at its next read.
class PixelBufferReader {
public:
    PixelBufferReader(glm::ivec2 size, int resolution, GLenum dataType, GLint internalFormat);
    ~PixelBufferReader();
    PixelBufferReader(const PixelBufferReader&) = delete;
    PixelBufferReader& operator=(const PixelBufferReader&) = delete;

    // Starts copying level 0 of the texture into the buffer and sets a fence.
    void startRead(const Kit::gl::Texture2dRef& texture);
    // Blocks until the last read has finished.
    void waitFence();
    // Whether the last read has finished, without waiting.
    bool isReady() const;
    // The buffer's bytes as the typed array of the internal format.
    std::unique_ptr<Array2DGeneric> toArray() const;

    bool isIdle() const { return idle; }
    // Releases the GL objects of readers destroyed on other threads; GL thread only.
    static void releaseRetired();
    std::uint64_t getByteSize() const { return byteSize; }

private:
    std::thread::id glThread;
    std::shared_ptr<::__GLsync> fence;
    GLuint buffer = 0;
    const void* mapped = nullptr;
    glm::ivec2 size;
    int resolution;
    GLenum dataType;
    GLint internalFormat;
    std::uint64_t byteSize = 0;
    bool idle = true;
};

} // namespace Simulation::Data
