#include "Cattail.h"

#include "Shape.h"

#include <cmath>
#include <numbers>

namespace {

// An open six-sided tube from y0 to y1; v of the texture marks the part
// (stalk low, head high), which the grass program does not read.
void tube(Shape& shape, float radius, float y0, float y1, float v) {
    constexpr int sides = 6;
    const uint32_t first = uint32_t(shape.positions.size() / 3);
    for (int s = 0; s <= sides; ++s) {
        const float a = 2.0f * std::numbers::pi_v<float> * float(s) / sides;
        const float c = std::cos(a), n = std::sin(a);
        shape.vertex(radius * c, y0, radius * n, c, 0, n, float(s) / sides, v);
        shape.vertex(radius * c, y1, radius * n, c, 0, n, float(s) / sides, v);
    }
    for (uint32_t s = 0; s < sides; ++s) {
        const uint32_t a = first + 2 * s;
        shape.indices.insert(shape.indices.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
    }
}

// A flat leaf bending away from the stalk, seen from both sides.
void leaf(Shape& shape, float turn, float length) {
    const float dx = std::cos(turn), dz = std::sin(turn);
    const uint32_t first = uint32_t(shape.positions.size() / 3);
    const float width = 0.08f;
    for (int k = 0; k <= 4; ++k) {
        const float t = float(k) / 4.0f;
        const float out = 0.6f * t * t * length, up = length * t;
        const float w = width * (1.0f - t);
        shape.vertex(dx * out - dz * w, up, dz * out + dx * w, dx, 0.3f, dz, 0, 0.2f);
        shape.vertex(dx * out + dz * w, up, dz * out - dx * w, dx, 0.3f, dz, 1, 0.2f);
    }
    for (uint32_t k = 0; k < 4; ++k) {
        const uint32_t a = first + 2 * k;
        shape.indices.insert(shape.indices.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
    }
}

} // namespace

void writeCattail(const std::filesystem::path& folder) {
    Shape shape;
    tube(shape, 0.04f, 0.0f, 4.0f, 0.1f);
    tube(shape, 0.12f, 2.8f, 3.6f, 0.9f);
    leaf(shape, 0.4f, 2.6f);
    leaf(shape, 3.0f, 2.2f);
    shape.write(folder, "bush_cattail_generic_single_mature_a", "Cattail", "Reed");
}
