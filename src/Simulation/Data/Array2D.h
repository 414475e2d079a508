#pragma once

#include "Simulation/Data/Array2DGeneric.h"
#include "Util/Exception.h"

#include <fmt/format.h>

#include <cstring>
#include <limits>
#include <type_traits>
#include <typeinfo>

namespace Simulation::Data {

// A typed grid: width x height elements of T in one row-major block
// (element (x, y) at width * y + x). Elements are plain bytes on the GPU side,
// so T must be trivially copyable.
template <typename T>
class Array2D : public Array2DGeneric {
    static_assert(std::is_trivially_copyable_v<T>, "grid elements travel as raw bytes");

public:
    // An array without a block.
    Array2D() : Array2DGeneric({0, 0}, 0, sizeof(T), false) {}

    // A zero-filled grid.
    Array2D(glm::ivec2 size, int resolution) : Array2DGeneric(size, resolution, sizeof(T), true) {
        if (size.x < 0 || size.y < 0)
            throw Exception(fmt::format("Cannot make an array of size {}x{}", size.x, size.y));
        if (elementCount() > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw Exception(fmt::format("Array of size {}x{} is too large", size.x, size.y));
        block = std::make_unique<std::byte[]>(byteSize());
    }

    // Field extraction: element (x, y) is the T found at byteOffset inside the
    // source's element (x, y).
    Array2D(const Array2DGeneric& source, std::size_t byteOffset) : Array2D(source.size, source.resolution) {
        if (source.elementSize < byteOffset + sizeof(T))
            throw Exception(fmt::format("Data size {} cannot fit within {}", byteOffset + sizeof(T), source.elementSize));
        if (!source.hasData)
            return;
        for (int x = 0; x < size.x; ++x)
            for (int y = 0; y < size.y; ++y)
                std::memcpy(getClamped({x, y}), source.getClamped({x, y}) + byteOffset, sizeof(T));
    }

    // Cast: takes over the block of a source whose elements have T's size.
    // The source is consumed either way.
    explicit Array2D(std::unique_ptr<Array2DGeneric> source)
        : Array2DGeneric(source ? source->size : glm::ivec2(0, 0), source ? source->resolution : 0, sizeof(T), false) {
        if (!source)
            throw Exception("Casting data of no array");
        if (source->elementSize != sizeof(T))
            throw Exception(fmt::format("Casting data of different sizes: {} to {}", source->elementSize, sizeof(T)));
        hasData = source->hasData;
        block = source->releaseData();
    }

    // Element conversion: the source must be an Array2D<S>; element (x, y) of
    // the result is convert(source element (x, y)).
    template <typename S, typename Function>
    static Array2D converted(const Array2DGeneric& source, Function convert) {
        if (source.elementSize != sizeof(S))
            throw Exception(fmt::format("Size of converting data type doesn't match input, {} {}", sizeof(S), source.elementSize));
        Array2D result(source.size, source.resolution);
        const auto& typed = dynamic_cast<const Array2D<S>&>(source);
        if (!typed.hasData)
            return result;
        for (int x = 0; x < result.size.x; ++x)
            for (int y = 0; y < result.size.y; ++y)
                result.at({x, y}) = convert(typed.at({x, y}));
        return result;
    }

    Array2D(Array2D&&) noexcept = default;
    Array2D& operator=(Array2D&&) noexcept = default;

    std::unique_ptr<Array2DGeneric> clone() const override {
        auto copy = std::make_unique<Array2D>();
        copy->size = size;
        copy->resolution = resolution;
        copy->hasData = hasData;
        if (hasData) {
            copy->block = std::make_unique<std::byte[]>(byteSize());
            if (block)
                std::memcpy(copy->block.get(), block.get(), byteSize());
        }
        return copy;
    }

    std::unique_ptr<std::byte[]> releaseData() override {
        hasData = false;
        return std::move(block);
    }

    std::byte* getClamped(glm::ivec2 position) override { return block.get() + clampedIndex(position) * sizeof(T); }
    const std::byte* getClamped(glm::ivec2 position) const override {
        return block.get() + clampedIndex(position) * sizeof(T);
    }

    // Typed access, clamped like getClamped.
    T& at(glm::ivec2 position) { return data()[clampedIndex(position)]; }
    const T& at(glm::ivec2 position) const { return data()[clampedIndex(position)]; }

    T* data() { return reinterpret_cast<T*>(block.get()); }
    const T* data() const { return reinterpret_cast<const T*>(block.get()); }

private:
    std::unique_ptr<std::byte[]> block;
};

} // namespace Simulation::Data
