/*
 * Allocates, zeroes and flips the pixel buffers of surfaces, and instantiates the template for its
 * three channel types at the end.
 */
#include "Platform/Kit/Surface.h"

#include <sys/mman.h>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace Kit {

void adviseLargePages(void* data, size_t bytes) {
    constexpr uintptr_t largePage = uintptr_t(1) << 21;
    const auto start = reinterpret_cast<uintptr_t>(data);
    // Rounds the start up and the end down to 2 MiB: 3 MiB starting at address 1 MiB leaves 2 to 4
    // MiB, one large page.
    const uintptr_t begin = (start + largePage - 1) & ~(largePage - 1);
    const uintptr_t end = (start + bytes) & ~(largePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

template <typename T>
SurfaceT<T>::SurfaceT(int32_t width, int32_t height, bool alpha)
    : width(width), height(height), channels(alpha ? 4 : 3) {
    if (width < 0 || height < 0)
        throw std::invalid_argument("a surface cannot have a negative size");
    const size_t count = size_t(width) * size_t(height) * channels;
    // reserve() allocates without writing values, so the advice is given before assign() fills the
    // buffer and touches its pages.
    values.reserve(count);
    adviseLargePages(values.data(), count * sizeof(T));
    values.assign(count, T(0));
}

template <typename T>
T SurfaceT<T>::maxValue() {
    if constexpr (std::numeric_limits<T>::is_integer)
        return std::numeric_limits<T>::max();
    else
        return T(1);
}

template <typename T>
void SurfaceT<T>::flipVertical() {
    // With an odd height the middle row stays put; a height of 0 runs no step.
    for (int32_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(getRow(top), getRow(top) + getRowValues(), getRow(bottom));
}

template class SurfaceT<uint8_t>;
template class SurfaceT<uint16_t>;
template class SurfaceT<float>;

} // namespace Kit
