#pragma once

#include "Util/Time.h"

#include <cstdint>

namespace Util {

// The weight of the end value after the fraction t of an animation along the
// curve: 1 sin, 2 cos, 3 one minus sin of the rest, 4 cubic out, 5 cubic in,
// 7 sine in and out, anything else linear.
float easing(int32_t curve, float t);

// Eases the value at target from its current value to `to` over the duration.
// The target must outlive the animation.
template <typename T>
class Animation {
public:
    Animation(T* target, T to, Time duration, int32_t curve)
        : target(target), from(*target), to(to), elapsed(zeroLike(duration)), duration(duration),
          delay(zeroLike(duration)), curve(curve) {}

    void setDelay(Time wait) { delay = wait; }

    // True once finished; from then on every call writes `to` again.
    bool update(const Time& dt) {
        if (delay > zeroLike(delay)) {
            delay -= dt;
            return false;
        }
        elapsed += dt;
        if (elapsed >= duration) {
            *target = to;
            finished = true;
            return true;
        }
        const float e = easing(curve, static_cast<float>(elapsed / duration));
        *target = (1.0f - e) * from + e * to;
        return false;
    }

    bool isFinished() const { return finished; }

private:
    // Counting in the duration's own kind keeps the comparisons on the component
    // that the duration fills.
    static Time zeroLike(const Time& time) { return Time(0, 0, time.gameTime); }

    T* target;
    T from;
    T to;
    Time elapsed;
    Time duration;
    Time delay;
    int32_t curve;
    bool finished = false;
};

} // namespace Util
