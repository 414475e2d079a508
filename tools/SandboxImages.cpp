// Writes the pictures of the sandbox page:
//   hypsometric_tint.png  256 x 4 RGB, the land's colour from the shore (left)
//                         to the highest peaks (right);
//   no_image.png          128 x 128 RGBA, a grey frame with a cross, shown
//                         while no height map is chosen;
//   building_farm.png     256 x 160 RGB, a farm under a sky, shown until the
//                         collision preview has drawn.
//
// Usage: generate_sandbox_images <output folder>
#include "Platform/Kit/ImageIo.h"
#include "Platform/Kit/Surface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>

namespace {

using Colour = std::array<float, 3>;

Colour mix(const Colour& a, const Colour& b, float t) {
    return {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t};
}

void put(Kit::Surface8u& image, int x, int y, const Colour& c, uint8_t alpha = 255) {
    uint8_t* p = image.getData(x, y);
    for (int k = 0; k < 3; ++k)
        p[k] = uint8_t(std::clamp(c[size_t(k)], 0.0f, 1.0f) * 255.0f + 0.5f);
    if (image.hasAlpha())
        p[3] = alpha;
}

// Lowland green through dry yellow and rock brown to snow.
Kit::Surface8u tint() {
    const std::array<std::pair<float, Colour>, 5> stops{{{0.0f, {0.20f, 0.45f, 0.20f}},
                                                        {0.25f, {0.55f, 0.65f, 0.30f}},
                                                        {0.50f, {0.80f, 0.72f, 0.45f}},
                                                        {0.75f, {0.50f, 0.38f, 0.28f}},
                                                        {1.0f, {0.97f, 0.97f, 0.98f}}}};
    Kit::Surface8u image(256, 4, false);
    for (int x = 0; x < image.getWidth(); ++x) {
        const float t = float(x) / float(image.getWidth() - 1);
        size_t k = 0;
        while (k + 2 < stops.size() && t > stops[k + 1].first)
            ++k;
        const float local = (t - stops[k].first) / (stops[k + 1].first - stops[k].first);
        for (int y = 0; y < image.getHeight(); ++y)
            put(image, x, y, mix(stops[k].second, stops[k + 1].second, local));
    }
    return image;
}

Kit::Surface8u noImage() {
    const int side = 128;
    Kit::Surface8u image(side, side, true);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const bool frame = x < 4 || y < 4 || x >= side - 4 || y >= side - 4;
            const bool cross = std::abs(x - y) < 3 || std::abs(x + y - (side - 1)) < 3;
            put(image, x, y, frame || cross ? Colour{0.55f, 0.58f, 0.62f} : Colour{0.18f, 0.20f, 0.24f},
                frame || cross ? 255 : 200);
        }
    return image;
}

// A red barn with a grey roof on striped fields, under an evening sky.
Kit::Surface8u farm() {
    const int width = 256, height = 160, horizon = 88;
    Kit::Surface8u image(width, height, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Colour c;
            if (y < horizon)
                c = mix({0.35f, 0.55f, 0.80f}, {0.90f, 0.75f, 0.55f}, float(y) / float(horizon));
            else
                c = ((x + 2 * y) / 12) % 2 ? Colour{0.45f, 0.60f, 0.25f} : Colour{0.60f, 0.55f, 0.28f};
            const bool wall = x >= 96 && x < 160 && y >= 70 && y < 118;
            const bool roof = y >= 46 && y < 70 && std::abs(x - 128) < 40 - (70 - y);
            const bool door = x >= 118 && x < 138 && y >= 92 && y < 118;
            if (roof)
                c = {0.42f, 0.42f, 0.45f};
            if (wall)
                c = door ? Colour{0.35f, 0.18f, 0.10f} : Colour{0.70f, 0.18f, 0.14f};
            put(image, x, y, c);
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
        Kit::writeImage(folder / "hypsometric_tint.png", tint());
        Kit::writeImage(folder / "no_image.png", noImage());
        Kit::writeImage(folder / "building_farm.png", farm());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
