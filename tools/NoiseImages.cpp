// Writes the two noise images the terrain and the climate passes sample:
//   noise.png         256 x 256 RGB, independent uniform bytes per channel;
//   perlin_noise.png  256 x 256 RGBA, tiling gradient noise, one octave per
//                     channel (periods of 64, 32, 16 and 8 pixels).
// Both are made from fixed seeds, so every build writes the same bytes.
//
// Usage: generate_noise_images <output folder>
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

constexpr int side = 256;

// xorshift32: small, fixed, and the same on every machine.
class Bits {
public:
    explicit Bits(std::uint32_t seed) : state(seed) {}
    std::uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }

private:
    std::uint32_t state;
};

Kit::Surface8u whiteNoise() {
    Kit::Surface8u image(side, side, false);
    Bits bits(0x9E3779B9u);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            for (int c = 0; c < 3; ++c)
                image.getData(x, y)[c] = std::uint8_t(bits.next() >> 24);
    return image;
}

// Gradient noise on a lattice of `cells` x `cells` that wraps at the image's
// edge, so the image tiles. Values in about [-0.7, 0.7].
class TilingGradients {
public:
    TilingGradients(int cells, std::uint32_t seed) : cells(cells) {
        Bits bits(seed);
        for (auto& angle : angles)
            angle = float(bits.next() >> 8) / float(1u << 24) * 6.2831853f;
    }

    float at(float x, float y) const {
        const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
        const float fx = x - float(x0), fy = y - float(y0);
        const float sx = fade(fx), sy = fade(fy);
        const float a = dot(x0, y0, fx, fy), b = dot(x0 + 1, y0, fx - 1, fy);
        const float c = dot(x0, y0 + 1, fx, fy - 1), d = dot(x0 + 1, y0 + 1, fx - 1, fy - 1);
        return lerp(lerp(a, b, sx), lerp(c, d, sx), sy);
    }

private:
    static float fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
    static float lerp(float a, float b, float t) { return a + (b - a) * t; }
    float dot(int ix, int iy, float dx, float dy) const {
        const int wrappedX = ((ix % cells) + cells) % cells, wrappedY = ((iy % cells) + cells) % cells;
        const float angle = angles[std::size_t(wrappedY * cells + wrappedX) % angles.size()];
        return std::cos(angle) * dx + std::sin(angle) * dy;
    }

    int cells;
    std::array<float, 32 * 32> angles{};
};

Kit::Surface8u perlinNoise() {
    Kit::Surface8u image(side, side, true);
    const std::array<int, 4> periods{64, 32, 16, 8};
    for (int c = 0; c < 4; ++c) {
        const int period = periods[std::size_t(c)];
        const TilingGradients noise(side / period, 0xC0FFEEu + std::uint32_t(c) * 7919u);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const float value = noise.at(float(x) / float(period), float(y) / float(period));
                const float byte = std::round(std::clamp(0.5f + value * 0.7f, 0.0f, 1.0f) * 255.0f);
                image.getData(x, y)[c] = std::uint8_t(byte);
            }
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
        Kit::writeImage(folder / "noise.png", whiteNoise());
        Kit::writeImage(folder / "perlin_noise.png", perlinNoise());
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "noise images not written: %s\n", failure.what());
        return 1;
    }
    return 0;
}
