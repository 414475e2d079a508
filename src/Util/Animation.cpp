/*
 * Turns the elapsed fraction of an animation into a blend weight; t is not clamped, and the caller
 * handles the finished state itself.
 */
#include "Util/Animation.h"

#include <cmath>
#include <numbers>

namespace Util {

float easing(int32_t curve, float t) {
    const double pi = std::numbers::pi;
    switch (curve) {
    case 1: return static_cast<float>(std::sin(t * pi / 2));
    case 2: return static_cast<float>(std::cos(t * pi / 2));
    case 3: return static_cast<float>(1 - std::sin((1 - t) * pi / 2));
    case 4: {
        const float rest = 1.0f - t;
        // At t = 0.5 this gives 1 - 0.125 = 0.875, so most of the change comes early.
        return 1.0f - rest * rest * rest;
    }
    case 5: return t * t * t;
    // Shifts the sine from -1..1 to 0..1: t = 0, 0.5 and 1 give 0, 0.5 and 1.
    case 7: return static_cast<float>((std::sin(t * pi - pi / 2) + 1) * 0.5);
    default: return t;
    }
}

} // namespace Util
