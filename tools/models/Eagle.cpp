#include "Eagle.h"

#include "Palette.h"
#include "Shape.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

enum Band { darkFeathers, feathers, white, beak };

const Palette palette{{{{58, 38, 22}}, {{112, 74, 40}}, {{236, 234, 222}}, {{228, 176, 38}}}};

// The wing's height rises a little toward the tip, as a glider's does.
glm::vec3 wingPoint(float x, float z) { return {x, 0.15f + 0.07f * std::abs(z), z}; }

// One wing, on the side of `side` (+1 right, -1 left): a broad inner part
// and the spread primary feathers at its tip.
void wing(Shape& shape, float side) {
    auto at = [side](float x, float z) { return wingPoint(x, side * z); };
    // Listed so that the faces turn the same way on both sides.
    auto polygon = [&](std::vector<glm::vec3> corners, Band band) {
        if (side < 0.0f)
            std::reverse(corners.begin(), corners.end());
        shape.twoSidedPolygon(corners, palette.uv(band));
    };
    polygon({at(1.0f, 0.4f), at(-1.2f, 0.4f), at(-1.6f, 3.0f), at(0.8f, 3.0f)}, feathers);
    polygon({at(0.8f, 3.0f), at(-1.6f, 3.0f), at(-1.3f, 5.0f), at(0.4f, 5.2f)}, feathers);
    // Four fingers fanned out past the wing's end.
    const float roots[5] = {0.4f, -0.05f, -0.5f, -0.9f, -1.3f};
    for (int k = 0; k < 4; ++k) {
        const float front = roots[k], back = roots[k + 1];
        const float tip = 0.5f * (front + back) - 0.25f * float(k);
        polygon({at(front, 5.1f), at(back, 5.05f), at(tip - 0.1f, 6.5f - 0.1f * float(k)),
                 at(tip + 0.1f, 6.6f - 0.1f * float(k))},
                darkFeathers);
    }
}

} // namespace

void writeEagle(const std::filesystem::path& assets) {
    Shape shape;
    const glm::vec3 forward(1, 0, 0), up(0, 1, 0);
    shape.lathe({0, 0, 0}, forward, up,
                {{-2.7f, 0.0f}, {-2.5f, 0.25f}, {-1.6f, 0.55f}, {0.0f, 0.75f}, {1.3f, 0.62f}, {1.9f, 0.42f}}, 8,
                palette.uv(feathers));
    shape.lathe({0, 0.1f, 0}, forward, up, {{1.8f, 0.0f}, {1.9f, 0.44f}, {2.45f, 0.5f}, {2.95f, 0.36f}, {3.2f, 0.0f}},
                8, palette.uv(white));
    // The hooked beak points a little down.
    shape.lathe({3.0f, 0.0f, 0}, glm::vec3(1, -0.35f, 0), up, {{0.0f, 0.0f}, {0.05f, 0.2f}, {0.65f, 0.0f}}, 6,
                palette.uv(beak));
    wing(shape, 1.0f);
    wing(shape, -1.0f);
    // The white tail, fanned.
    shape.twoSidedPolygon({{-2.3f, 0.1f, -0.3f}, {-2.3f, 0.1f, 0.3f}, {-4.0f, 0.05f, 0.95f}, {-4.2f, 0.05f, 0.0f},
                           {-4.0f, 0.05f, -0.95f}},
                          palette.uv(white));
    // Yellow feet tucked under the tail.
    for (const float z : {-0.25f, 0.25f})
        shape.lathe({-1.6f, -0.55f, z}, glm::vec3(-1, -0.2f, 0), up, {{0.0f, 0.0f}, {0.1f, 0.12f}, {0.8f, 0.0f}}, 5,
                    palette.uv(beak));
    shape.write(assets / "models", "eagle", "Eagle", "Feathers", "eagle.png");
    palette.write(assets / "images" / "eagle.png");
}
