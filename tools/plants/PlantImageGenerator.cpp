// Writes the plant meshes' lookup images:
//   octahedral_coordinates.png  64 x 64: for each point of the octahedral
//       square of the upper hemisphere, the column j and row i of the nearest
//       of the 6 x 6 rendered views, as j / 5 and i / 5 in red and green;
//   colour_atlas.png  256 x 16: rows of colour families read across by a
//       colour value in [0, 1]: row 0 leaf variations around a neutral grey
//       of 128 (the billboards double it), row 1 grass, row 2 marsh, the
//       rest left neutral.
// Rows are written so that texture row t (from the bottom, as the texture
// manager loads single images) is the family or the square's v.
//
// Usage: plant_image_generator <output folder>
#include "Platform/Kit/ImageIo.h"
#include "Platform/Kit/Surface.h"

#include <glm/common.hpp>
#include <glm/vec3.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>

namespace {

Kit::Surface8u octahedralCoordinates() {
    constexpr int side = 64;
    Kit::Surface8u image(side, side, true);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float u = (float(x) + 0.5f) / side, v = 1.0f - (float(y) + 0.5f) / side;
            uint8_t* p = image.getData(x, y);
            p[0] = uint8_t(std::lround(u * 5.0f) * 51);
            p[1] = uint8_t(std::lround(v * 5.0f) * 51);
            p[2] = 0;
            p[3] = 255;
        }
    return image;
}

glm::vec3 family(int row, float value) {
    switch (row) {
    case 0: // leaves: a little darker or lighter, warmer or cooler
        return glm::vec3(0.5f) + glm::vec3(0.10f, 0.06f, -0.04f) * (value - 0.5f) * 2.0f;
    case 1: // grass: lush green to dry straw
        return glm::mix(glm::vec3(0.20f, 0.42f, 0.12f), glm::vec3(0.62f, 0.58f, 0.30f), value);
    case 2: // marsh: reed green to brown heads
        return glm::mix(glm::vec3(0.30f, 0.40f, 0.16f), glm::vec3(0.42f, 0.30f, 0.16f), value);
    default:
        return glm::vec3(0.5f);
    }
}

Kit::Surface8u colourAtlas() {
    constexpr int width = 256, rows = 16;
    Kit::Surface8u image(width, rows, true);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < width; ++x) {
            const glm::vec3 c = glm::clamp(family(rows - 1 - y, (float(x) + 0.5f) / width), 0.0f, 1.0f);
            uint8_t* p = image.getData(x, y);
            p[0] = uint8_t(std::lround(c.r * 255.0f));
            p[1] = uint8_t(std::lround(c.g * 255.0f));
            p[2] = uint8_t(std::lround(c.b * 255.0f));
            p[3] = 255;
        }
    return image;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder);
        Kit::writeImage(folder / "octahedral_coordinates.png", octahedralCoordinates());
        Kit::writeImage(folder / "colour_atlas.png", colourAtlas());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "plant images: %s\n", error.what());
        return 1;
    }
    return 0;
}
