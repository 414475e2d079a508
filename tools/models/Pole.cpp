/*
 * Stacks lathed pieces along the y axis into one shape, adds the pennant, then writes the model
 * and the palette image it is coloured from.
 */
#include "Pole.h"

#include "Palette.h"
#include "Shape.h"

#include <cmath>

namespace {

// The values index palette's colours, so both must keep the same order.
enum Band { red, white, cap, pennant };

const Palette palette{{{{200, 42, 32}}, {{242, 240, 236}}, {{64, 64, 70}}, {{236, 190, 30}}}};

} // namespace

void writePole(const std::filesystem::path& assets) {
    Shape shape;
    const glm::vec3 up(0, 1, 0), side(1, 0, 0);
    constexpr float height = 16.0f, radius = 0.15f;
    // A sharp foot, so that the part sunk into the land does not matter.
    shape.lathe({0, 0, 0}, up, side, {{-1.0f, 0.0f}, {0.0f, radius}, {1.0f, radius}}, 8, palette.uv(cap));
    // Starts at 1 because the foot already covers the first unit; odd bands are red, so the
    // topmost, 15, is too.
    for (int band = 1; band < int(height); ++band)
        shape.lathe({0, 0, 0}, up, side, {{float(band), radius}, {float(band + 1), radius}}, 8,
                    palette.uv(band % 2 ? red : white));
    shape.lathe({0, height, 0}, up, side,
                {{0.0f, 0.0f}, {0.05f, 0.25f}, {0.3f, 0.4f}, {0.55f, 0.25f}, {0.6f, 0.0f}}, 8, palette.uv(cap));
    const glm::vec3 out = glm::vec3(-1, 0, -1) / std::sqrt(2.0f);
    const glm::vec3 at(0, height - 0.3f, 0);
    // The tip drops 0.6, half of the 1.2 along the pole, which makes the pennant symmetrical.
    shape.twoSidedPolygon({at, at + out * 3.0f - glm::vec3(0, 0.6f, 0), at - glm::vec3(0, 1.2f, 0)},
                          palette.uv(pennant));
    shape.write(assets / "models", "pole", "Pole", "Paint", "pole.png");
    palette.write(assets / "images" / "pole.png");
}
