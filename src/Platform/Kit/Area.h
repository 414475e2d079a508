#pragma once

#include <cstdint>

namespace Kit {

// An integer rectangle from (x1, y1) inclusive to (x2, y2) exclusive.
struct Area {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;

    Area() = default;
    Area(int32_t x1, int32_t y1, int32_t x2, int32_t y2) : x1(x1), y1(y1), x2(x2), y2(y2) {}

    int32_t getWidth() const { return x2 - x1; }
    int32_t getHeight() const { return y2 - y1; }
    bool operator==(const Area&) const = default;
};

} // namespace Kit
