#include "Platform/Kit/Surface.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace Kit {

template <typename T>
SurfaceT<T>::SurfaceT(int32_t width, int32_t height, bool alpha)
    : width(width), height(height), channels(alpha ? 4 : 3) {
    if (width < 0 || height < 0)
        throw std::invalid_argument("a surface cannot have a negative size");
    values.assign(size_t(width) * size_t(height) * channels, T(0));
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
    for (int32_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(getRow(top), getRow(top) + getRowValues(), getRow(bottom));
}

template class SurfaceT<uint8_t>;
template class SurfaceT<uint16_t>;
template class SurfaceT<float>;

} // namespace Kit
