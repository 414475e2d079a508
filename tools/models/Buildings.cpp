/*
 * Writes the marker model for buildings and one badge picture per entry of a table of signs. The
 * marker is a turned post with a square sign made of two opposite faces, built once for all the
 * buildings. The badges are computed pixel by pixel from simple shape tests, so they need no
 * source artwork.
 */
#include "Buildings.h"

#include "Palette.h"
#include "Shape.h"

#include "Platform/Kit/ImageIo.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

struct Sign {
    // Becomes part of the file name, as in building_mine.png.
    const char* name;
    std::array<std::uint8_t, 3> colour;
};

const Sign signs[] = {
    {"settlement", {{200, 60, 50}}}, {"lumberjack", {{70, 130, 60}}}, {"road", {{150, 150, 150}}},
    {"stable", {{170, 110, 60}}},    {"mine", {{90, 90, 110}}},       {"quarry", {{190, 180, 150}}},
    {"port", {{50, 110, 190}}},      {"temple", {{220, 190, 60}}},    {"mill", {{230, 220, 200}}},
};

// A round badge of the building's colour with a white house in it.
void writeSign(const std::filesystem::path& path, std::array<std::uint8_t, 3> colour) {
    constexpr int size = 64;
    Kit::Surface8u surface(size, size, true);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Maps pixel centres to -1..1, with v growing downward. Column 0 of 64 gives u =
            // -0.984 and column 63 gives 0.984, so the badge is symmetric.
            const float u = (float(x) + 0.5f) / size * 2.0f - 1.0f, v = (float(y) + 0.5f) / size * 2.0f - 1.0f;
            const float r = std::sqrt(u * u + v * v);
            // A triangle with its tip at v = -0.55. It widens to 0.5 on either side at v = -0.05,
            // so the eaves stand 0.1 out over the walls.
            const bool roof = v > -0.55f && v < -0.05f && std::abs(u) < 0.55f + v;
            const bool walls = v >= -0.05f && v < 0.5f && std::abs(u) < 0.4f;
            const bool white = r > 0.85f || roof || walls;
            std::uint8_t* pixel = surface.getData(x, y);
            for (int c = 0; c < 3; ++c)
                pixel[c] = white ? 245 : colour[std::size_t(c)];
            // Clears the corners outside the circle; the ring between 0.85 and 1 stays as a white
            // rim.
            pixel[3] = r <= 1.0f ? 255 : 0;
        }
    Kit::writeImage(path, surface);
}

void writeMarker(const std::filesystem::path& folder) {
    Shape shape;
    const Palette post{{{{90, 70, 50}}}};
    shape.lathe({0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {{0.0f, 0.15f}, {4.0f, 0.1f}, {4.0f, 0.0f}}, 6, post.uv(0));
    // The sign: the whole picture on the side that faces +z, mirrored behind.
    const float left = -2.0f, right = 2.0f, bottom = 4.0f, top = 8.0f;
    for (const float facing : {1.0f, -1.0f}) {
        // The other three corners follow directly after this one, so the indices below can count
        // on from it.
        const uint32_t first = shape.vertex({left, top, 0.0f}, {0, 0, facing}, {facing > 0 ? 0.0f : 1.0f, 0.0f});
        shape.vertex({right, top, 0.0f}, {0, 0, facing}, {facing > 0 ? 1.0f : 0.0f, 0.0f});
        shape.vertex({right, bottom, 0.0f}, {0, 0, facing}, {facing > 0 ? 1.0f : 0.0f, 1.0f});
        shape.vertex({left, bottom, 0.0f}, {0, 0, facing}, {facing > 0 ? 0.0f : 1.0f, 1.0f});
        // The corners run in the same order for both faces, so the index order is reversed to make
        // each face wind counterclockwise when seen from its own side.
        if (facing > 0)
            shape.indices.insert(shape.indices.end(), {first, first + 2, first + 1, first, first + 3, first + 2});
        else
            shape.indices.insert(shape.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
    shape.write(folder, "location", "Location", "Sign");
}

} // namespace

void writeBuildings(const std::filesystem::path& assets) {
    writeMarker(assets / "models");
    for (const Sign& sign : signs)
        writeSign(assets / "images" / ("building_" + std::string(sign.name) + ".png"), sign.colour);
}
