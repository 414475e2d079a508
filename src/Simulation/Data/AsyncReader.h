#pragma once

#include "Simulation/Data/PixelBufferReader.h"

#include <array>
#include <atomic>
#include <memory>

namespace Simulation::Data {

// The read-back of one layer row through two pixel buffers, so a new read can
// start while the newest finished one is still being copied on another thread.
// A read handle pins its buffer; a pinned buffer is never refilled.
class AsyncReader {
public:
    class ReadHandle {
    public:
        ReadHandle(std::atomic<int>& busy, const PixelBufferReader& reader) : busy(&busy), reader(&reader) {}
        ~ReadHandle() { busy->fetch_sub(1); }
        ReadHandle(const ReadHandle&) = delete;
        ReadHandle& operator=(const ReadHandle&) = delete;

        // Copies the pinned data; safe on any thread.
        std::unique_ptr<Array2DGeneric> toArray() const { return reader->toArray(); }

    private:
        std::atomic<int>* busy;
        const PixelBufferReader* reader;
    };

    AsyncReader(glm::ivec2 size, int resolution, GLenum dataType, GLint internalFormat);

    // Starts a read into the free buffer; false when that buffer is still
    // reading or the other one is pinned (nothing is started then).
    bool startRead(const Kit::gl::Texture2dRef& texture);
    // The newest finished read, pinned, or nothing while it is still running.
    std::unique_ptr<ReadHandle> takeData();
    bool isBusy() const { return busy[0].load() != 0 || busy[1].load() != 0; }

    // Set when the row changed since the last started read.
    bool stale = true;

private:
    std::array<PixelBufferReader, 2> readers;
    std::array<std::atomic<int>, 2> busy{};
    bool hasData = false;
    int writeIndex = 0;
    int readIndex = 1;
};

} // namespace Simulation::Data
