#pragma once

#include <glm/vec2.hpp>

#include <array>
#include <cstddef>
#include <cstdint>

namespace Simulation::Tools {

// The even-odd test of Util::Geometry::quadContains, answering alike to the
// last bit, but with the four edges worked out side by side and no branch on
// the corners: the height queries test corners just read from memory, and a
// branch on them would hold back the next query's reads until they arrived.
inline bool outlineContains(const std::array<glm::vec2, 4>& quad, glm::vec2 p) {
    using Four = float __attribute__((vector_size(16)));
    using Mask = std::int32_t __attribute__((vector_size(16)));
    // Edge i runs from corner i back to corner i - 1.
    const Four ux{quad[0].x, quad[1].x, quad[2].x, quad[3].x};
    const Four uy{quad[0].y, quad[1].y, quad[2].y, quad[3].y};
    const Four wx{quad[3].x, quad[0].x, quad[1].x, quad[2].x};
    const Four wy{quad[3].y, quad[0].y, quad[1].y, quad[2].y};
    const Four px{p.x, p.x, p.x, p.x};
    const Four py{p.y, p.y, p.y, p.y};
    const Mask straddles = (uy > py) ^ (wy > py);
    // A level edge divides by zero here; it never straddles, so the answer is masked.
    const Four x = (py - uy) * (wx - ux) / (wy - uy) + ux;
    const Mask crossings = straddles & (x > px);
    const bool inside = ((crossings[0] ^ crossings[1] ^ crossings[2] ^ crossings[3]) & 1) != 0;
    return (p.x == quad[0].x && p.y == quad[0].y) || inside;
}

} // namespace Simulation::Tools
