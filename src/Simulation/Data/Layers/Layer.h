#pragma once

#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/Array2DGeneric.h"
#include "Simulation/Data/AsyncReader.h"
#include "Simulation/Data/GPUData.h"
#include "Simulation/Data/Layers/ComponentFormat.h"
#include "Simulation/Data/Layers/Shape.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Simulation::Data::Layers {

// A named grid of simulated data on the GPU: one rectangle texture per row,
// all of one size, in one buffer or two. With two, a pass reads the front
// buffer and writes the back one, and the layer then swaps. Everything here
// runs on the GL thread except what a read handle's holder does with it.
class Layer {
public:
    // Every row of one internal format, with a framebuffer.
    Layer(int rowCount, glm::ivec2 size, glm::ivec2 offset, int resolution, std::string name, GLint internalFormat,
          const std::vector<glm::vec4>& borderColours, bool doubleBuffered);
    // A format per row.
    Layer(std::vector<ComponentFormat> rows, glm::ivec2 size, glm::ivec2 offset, int resolution, std::string name,
          LayerOptions options);
    // A layer kind's rows and buffers (its Shape) at this size.
    Layer(const Shape& shape, glm::ivec2 size, glm::ivec2 offset, int resolution, std::string name);
    virtual ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    // Channel names, four per row in row order, for the debug views.
    virtual const std::vector<std::string>& channelNames() const = 0;

    // Every change of the rows' contents (write, fill, swap, swapComponent)
    // counts the rows it changed (Graphics::Terrain::rowWrites), so that
    // what the display keeps from a row is renewed when the row changes. A
    // pass writes through a swap of what it wrote.
    //
    // Fills every row of every buffer from one array of the layer's size whose
    // element holds the rows' source values back to back.
    void write(const Array2DGeneric& source);
    // What writing a grid with this one cell everywhere gives, without the
    // grid: every row of every buffer cleared to the cell's value in place.
    void fill(const Array2DGeneric& oneCell);
    void swap();
    void swapComponent(unsigned row);
    // The changes counted so far of this layer's rows, all rows together:
    // unlike the counts by name, it tells this layer from another world's
    // layer of the same name.
    std::uint64_t writeCount() const { return writes; }

    std::shared_ptr<GPUData> getGPUData() const { return buffers[current]; }
    std::shared_ptr<GPUData> getBackData() const { return doubleBuffered ? buffers[1 - current] : buffers[current]; }

    // Reads a row of the front buffer, waiting for the GPU.
    std::unique_ptr<Array2DGeneric> readRow(unsigned row) const;
    // Reads every row of the front buffer, waiting for the GPU, and joins
    // them cell by cell in row order into one element of T. Throws when the
    // rows' texels do not add up to T.
    template <typename T>
    Array2D<T> read() const {
        Array2D<T> result(size, resolution);
        readInto(result);
        return result;
    }
    // The newest finished read-back of a row, or nothing while none has
    // finished; a row changed since the last read starts a new one.
    std::unique_ptr<AsyncReader::ReadHandle> readRowAsync(unsigned row);
    // Makes the rows' readers now rather than on the first asynchronous read.
    void createReaders();

    // The bytes of every row of every buffer on the GPU.
    std::size_t memoryUsage() const;
    std::size_t rowCount() const { return components.size(); }

    // Completes a row from its internal format; throws "Unsupported format {}".
    static void fixFormat(ComponentFormat& row);
    static std::size_t bytesPerTexel(GLint internalFormat);

    glm::ivec2 size;
    glm::ivec2 offset;
    int resolution;
    std::vector<std::shared_ptr<GPUData>> buffers;
    std::uint8_t current = 0;
    bool doubleBuffered;
    bool framebuffer;
    std::string name;
    std::vector<ComponentFormat> components;
    // Shared with the read handles given out, which may outlive the layer.
    std::vector<std::shared_ptr<AsyncReader>> readers;

private:
    std::uint64_t writes = 0;

    void createBuffers();
    void countWrites();
    // Fills an array of the layer's size whose elements hold every row's texel.
    void readInto(Array2DGeneric& target) const;
    // Writes one row from the source at the byte offset; returns the bytes it
    // consumed, 0 for a format that cannot be written.
    std::size_t writeRow(unsigned row, const Array2DGeneric& source, std::size_t byteOffset, bool& rebuildFramebuffers);
};

} // namespace Simulation::Data::Layers
