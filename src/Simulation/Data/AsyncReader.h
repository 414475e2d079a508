#pragma once

#include "Simulation/Data/PixelBufferReader.h"

#include <array>
#include <atomic>
#include <memory>
#include <utility>

namespace Simulation::Data {

// The read-back of one layer row through two pixel buffers, so a new read can
// start while the newest finished one is still being copied on another thread.
// A read handle pins its buffer; a pinned buffer is never refilled. The
// handle shares the reader with its layer, so a layer evicted or replaced
// while a response is still queued leaves the buffer mapped until the handle
// has been copied from and dropped.
class AsyncReader : public std::enable_shared_from_this<AsyncReader> {
public:
    class ReadHandle {
    public:
        ReadHandle(std::shared_ptr<AsyncReader> owner, int index) : owner(std::move(owner)), index(index) {}
        ~ReadHandle() { owner->busy[index].fetch_sub(1); }
        ReadHandle(const ReadHandle&) = delete;
        ReadHandle& operator=(const ReadHandle&) = delete;

        // Copies the pinned data; safe on any thread.
        std::unique_ptr<Array2DGeneric> toArray() const { return owner->readers[index].toArray(); }

    private:
        std::shared_ptr<AsyncReader> owner;
        int index;
    };

    // A read fills one buffer while the other's finished read is copied.
    static constexpr int bufferCount = 2;

    AsyncReader(glm::ivec2 size, int resolution, GLenum dataType, GLint internalFormat);

    // Starts a read into the free buffer; false when that buffer is still
    // reading or the other one is pinned (nothing is started then).
    bool startRead(const Kit::gl::Texture2dRef& texture);
    // The newest finished read, pinned, or nothing while it is still running.
    // The reader must be held by a shared pointer.
    std::unique_ptr<ReadHandle> takeData();
    bool isBusy() const { return busy[0].load() != 0 || busy[1].load() != 0; }

    // Set when the row changed since the last started read.
    bool stale = true;

private:
    std::array<PixelBufferReader, bufferCount> readers;
    std::array<std::atomic<int>, bufferCount> busy{};
    bool hasData = false;
    int writeIndex = 0;
    int readIndex = 1;
};

} // namespace Simulation::Data
