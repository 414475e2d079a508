#pragma once

#include <glm/vec2.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Simulation::Data {

// A grid of fixed-size elements, the form in which layer data travels between
// the GPU, the generators and readers on other threads. Readers that know the
// element type turn it into an Array2D by a cast, an extraction or a conversion.
class Array2DGeneric {
public:
    Array2DGeneric(glm::ivec2 size, int resolution, std::uint64_t elementSize, bool hasData);
    virtual ~Array2DGeneric() = default;

    // A new array of the same type and shape; the block is copied when there is one.
    virtual std::unique_ptr<Array2DGeneric> clone() const = 0;
    // Hands the block over; the array is left without one.
    virtual std::unique_ptr<std::byte[]> releaseData() = 0;
    // The element at (x, y) with both coordinates clamped into the grid, so a
    // read outside the grid gives the nearest edge element.
    virtual std::byte* getClamped(glm::ivec2 position) = 0;
    virtual const std::byte* getClamped(glm::ivec2 position) const = 0;

    std::size_t elementCount() const { return static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y); }
    std::size_t byteSize() const { return elementCount() * elementSize; }

    glm::ivec2 size;
    int resolution;
    std::uint64_t elementSize;
    bool hasData;

protected:
    Array2DGeneric(const Array2DGeneric&) = default;
    Array2DGeneric& operator=(const Array2DGeneric&) = default;

    // The block's index of (x, y) clamped into the grid; fails on an array
    // without a block or without cells, where there is nothing to clamp to.
    std::size_t clampedIndex(glm::ivec2 position) const;
};

} // namespace Simulation::Data
