#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Kit {

// A hint that a large buffer about to be filled for the first time be backed
// by 2 MiB pages: one page fault where there would be 512. Only the whole
// large pages inside the range are affected; a kernel that declines changes
// nothing.
void adviseLargePages(void* data, size_t bytes);

// An image in memory: rows from the top, each pixel red, green, blue and,
// when the surface has alpha, alpha, packed without padding.
template <typename T>
class SurfaceT {
public:
    SurfaceT() = default;
    SurfaceT(int32_t width, int32_t height, bool alpha);

    int32_t getWidth() const { return width; }
    int32_t getHeight() const { return height; }
    bool hasAlpha() const { return channels == 4; }
    // Values per pixel: 3 or 4.
    uint8_t getPixelInc() const { return channels; }
    // Values (not bytes) from one row to the next.
    size_t getRowValues() const { return size_t(width) * channels; }
    size_t getRowBytes() const { return getRowValues() * sizeof(T); }
    bool isEmpty() const { return values.empty(); }

    T* getData() { return values.data(); }
    const T* getData() const { return values.data(); }
    T* getData(int32_t x, int32_t y) { return values.data() + (size_t(y) * width + x) * channels; }
    const T* getData(int32_t x, int32_t y) const { return values.data() + (size_t(y) * width + x) * channels; }
    T* getRow(int32_t y) { return getData(0, y); }
    const T* getRow(int32_t y) const { return getData(0, y); }

    // The maximum channel value: 255, 65535 or 1.0.
    static T maxValue();

    // Rows exchanged top for bottom.
    void flipVertical();

private:
    int32_t width = 0;
    int32_t height = 0;
    uint8_t channels = 3;
    std::vector<T> values;
};

using Surface8u = SurfaceT<uint8_t>;
using Surface16u = SurfaceT<uint16_t>;
using Surface32f = SurfaceT<float>;
using Surface = Surface8u;

extern template class SurfaceT<uint8_t>;
extern template class SurfaceT<uint16_t>;
extern template class SurfaceT<float>;

} // namespace Kit
