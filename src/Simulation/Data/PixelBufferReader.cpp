/*
 * Copies textures into a persistently mapped pixel buffer and hands the bytes out as typed arrays.
 * startRead queues the copy with a fence behind it; once isReady returns true or waitFence has
 * returned, toArray may read the mapping. Another startRead reuses the same memory, so a result
 * must be taken first. Destruction off the GL thread parks the GL objects in a mutex-guarded list,
 * which the next constructor or startRead empties.
 */
#include "Simulation/Data/PixelBufferReader.h"

#include "Simulation/Data/GPUData.h"
#include "Simulation/Data/ReadBackFormat.h"
#include "Util/Assert.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

#include <cstring>
#include <mutex>
#include <vector>

namespace Simulation::Data {

namespace {

// The same flags serve storage and mapping, because GL allows a persistent mapping only on storage
// created for it. Coherent means the copied bytes are visible once the fence has signalled, with
// no explicit barrier.
constexpr GLbitfield mappingFlags = GL_MAP_READ_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;

// Makes rows pack without padding, as byteSize assumes. A GL_RG8 row 3 texels wide is 6 bytes; an
// alignment of 4 would stretch it to 8 and shift every later row.
class PackAlignmentOne {
public:
    PackAlignmentOne() {
        glGetIntegerv(GL_PACK_ALIGNMENT, &previous);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
    }
    ~PackAlignmentOne() { glPixelStorei(GL_PACK_ALIGNMENT, previous); }

private:
    GLint previous = 4;
};

// GL objects of readers that died away from the GL thread, waiting for it.
struct Retired {
    std::mutex mutex;
    std::vector<GLuint> buffers;
    std::vector<std::shared_ptr<::__GLsync>> fences;
};

Retired& retired() {
    static Retired list;
    return list;
}

void releaseBuffer(GLuint buffer) {
    glUnmapNamedBuffer(buffer);
    glDeleteBuffers(1, &buffer);
}

} // namespace

void PixelBufferReader::releaseRetired() {
    // Swapping under the lock keeps the GL calls outside it. The fences need no loop: their
    // deleter calls glDeleteSync when this local vector goes out of scope, here on the GL thread.
    std::vector<GLuint> buffers;
    std::vector<std::shared_ptr<::__GLsync>> fences;
    {
        Retired& list = retired();
        std::lock_guard guard(list.mutex);
        buffers.swap(list.buffers);
        fences.swap(list.fences);
    }
    for (GLuint buffer : buffers)
        releaseBuffer(buffer);
}

PixelBufferReader::PixelBufferReader(glm::ivec2 size, int resolution, GLenum dataType, GLint internalFormat)
    : glThread(std::this_thread::get_id()), size(size), resolution(resolution), dataType(dataType),
      internalFormat(internalFormat) {
    releaseRetired();
    // An empty buffer cannot be mapped; say what is wrong instead of letting
    // the failed mapping pass for a lack of memory.
    if (size.x <= 0 || size.y <= 0)
        throw Exception(fmt::format("Cannot read back zero sized data: {}x{}", size.x, size.y));
    // Widened before multiplying, since 65536 x 32768 texels already overflow a signed 32-bit int.
    // An unsupported format throws here, before there is a GL object to leak.
    byteSize = std::uint64_t(size.x) * std::uint64_t(size.y) * ReadBackFormat::get(internalFormat).bytesPerTexel;

    glCreateBuffers(1, &buffer);
    glNamedBufferStorage(buffer, GLsizeiptr(byteSize), nullptr, mappingFlags);
    mapped = glMapNamedBufferRange(buffer, 0, GLsizeiptr(byteSize), mappingFlags);
    if (!mapped) {
        // The destructor does not run when a constructor throws, so the buffer has to be deleted
        // here.
        glDeleteBuffers(1, &buffer);
        throw GPUData::CreationFailedException("Could not map pixel buffer");
    }
}

PixelBufferReader::~PixelBufferReader() {
    if (std::this_thread::get_id() != glThread) {
        Retired& list = retired();
        std::lock_guard guard(list.mutex);
        if (buffer)
            list.buffers.push_back(buffer);
        if (fence)
            list.fences.push_back(std::move(fence));
        return;
    }
    fence.reset();
    if (buffer)
        releaseBuffer(buffer);
}

void PixelBufferReader::startRead(const Kit::gl::Texture2dRef& texture) {
    releaseRetired();
    const auto& format = ReadBackFormat::get(internalFormat);
    DH_ASSERT(texture->getInternalFormat() == internalFormat,
              fmt::format("Texture format mismatch: expected {} but got {}", internalFormat,
                          texture->getInternalFormat()));
    DH_ASSERT(texture->getSize() == size, fmt::format("Texture size mismatch: expected {}x{} but got {}x{}", size.x,
                                                      size.y, texture->getWidth(), texture->getHeight()));
    {
        // The byte bound keeps a mismatched texture from writing past the buffer.
        PackAlignmentOne alignment;
        glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer);
        // With a pack buffer bound, the null pointer means offset 0 into that buffer. The fence
        // set afterwards signals only when this copy is done.
        glGetTextureImage(texture->getId(), 0, format.pixelFormat, dataType, GLsizei(byteSize), nullptr);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    }
    fence = std::shared_ptr<__GLsync>(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0), [](GLsync sync) {
        if (sync)
            glDeleteSync(sync);
    });
    idle = false;
}

void PixelBufferReader::waitFence() {
    if (!fence)
        return;
    glFinish();
    const GLenum result = glClientWaitSync(fence.get(), GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
    DH_ASSERT(result != GL_WAIT_FAILED, "wait failed");
}

bool PixelBufferReader::isReady() const {
    if (!fence)
        return false;
    // A timeout of 0 only polls. The flush bit gets the fence to the GPU; without it, repeated
    // polling might never see the signal.
    const GLenum result = glClientWaitSync(fence.get(), GL_SYNC_FLUSH_COMMANDS_BIT, 0);
    return result == GL_ALREADY_SIGNALED || result == GL_CONDITION_SATISFIED;
}

std::unique_ptr<Array2DGeneric> PixelBufferReader::toArray() const {
    const auto* format = ReadBackFormat::find(internalFormat);
    Util::require(format != nullptr, fmt::format("reading from format {} not supported", internalFormat).c_str(),
                  __FILE__, __LINE__);
    auto array = format->makeArray(size, resolution);
    std::memcpy(array->getClamped({0, 0}), mapped, byteSize);
    return array;
}

} // namespace Simulation::Data
