// Draws the land's images: tileable surface textures whose alpha is a height
// for bump shading and the biome noise ("noise.png" comes from the
// noise generator beside it, at build time); and those of the layers drawn
// over the land: the water's depth gradient and ripples, snow, and lava from
// molten to crusted.
// Usage: terrain_image_generator <images folder>
#include "Platform/Kit/ImageIo.h"
#include "Platform/Kit/Surface.h"

#include <glm/common.hpp>
#include <glm/vec3.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int surfaceSize = 128;

uint32_t hash(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

float random01(int x, int y, uint32_t seed) { return float(hash(x, y, seed) & 0xFFFFFF) / float(0xFFFFFF); }

// Value noise on a lattice of `period` cells that wraps, so the image tiles.
float valueNoise(float u, float v, int period, uint32_t seed) {
    const float x = u * float(period), y = v * float(period);
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - float(x0), fy = y - float(y0);
    fx = fx * fx * (3.0f - 2.0f * fx);
    fy = fy * fy * (3.0f - 2.0f * fy);
    auto at = [&](int i, int j) {
        return random01(((i % period) + period) % period, ((j % period) + period) % period, seed);
    };
    const float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    return glm::mix(glm::mix(a, b, fx), glm::mix(c, d, fx), fy);
}

float fbm(float u, float v, int period, int octaves, uint32_t seed) {
    float sum = 0.0f, amplitude = 0.5f, total = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        sum += valueNoise(u, v, period << o, seed + uint32_t(o) * 17u) * amplitude;
        total += amplitude;
        amplitude *= 0.5f;
    }
    return sum / total;
}

// Distance to the nearest of a wrapping grid of jittered points: cracks and pebbles.
float cells(float u, float v, int period, uint32_t seed) {
    const float x = u * float(period), y = v * float(period);
    const int cx = int(std::floor(x)), cy = int(std::floor(y));
    float nearest = 2.0f;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            const int gx = ((cx + i) % period + period) % period, gy = ((cy + j) % period + period) % period;
            const float px = float(cx + i) + random01(gx, gy, seed), py = float(cy + j) + random01(gx, gy, seed + 7);
            nearest = std::min(nearest, std::hypot(px - x, py - y));
        }
    return nearest;
}

uint8_t byte(float value) { return uint8_t(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f); }

// colour and height (0..1) at (u, v) in [0, 1).
using Material = std::function<std::pair<glm::vec3, float>(float u, float v)>;

void writeMaterial(const fs::path& path, const Material& material, int size = surfaceSize) {
    Kit::Surface8u surface(size, size, true);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const auto [colour, height] = material(float(x) / float(size), float(y) / float(size));
            uint8_t* pixel = surface.getData(x, y);
            pixel[0] = byte(colour.r);
            pixel[1] = byte(colour.g);
            pixel[2] = byte(colour.b);
            pixel[3] = byte(height);
        }
    fs::create_directories(path.parent_path());
    Kit::writeImage(path, surface);
}

Material mud(uint32_t seed, glm::vec3 dark, glm::vec3 light) {
    return [=](float u, float v) {
        const float base = fbm(u, v, 4, 5, seed);
        const float pebble = 1.0f - glm::smoothstep(0.05f, 0.22f, cells(u, v, 24, seed + 3));
        const float height = glm::clamp(base * 0.8f + pebble * 0.35f, 0.0f, 1.0f);
        return std::pair{glm::mix(dark, light, height), height};
    };
}

Material sand(uint32_t seed, glm::vec3 colour) {
    return [=](float u, float v) {
        const float ripple = 0.5f + 0.5f * std::sin((v * 10.0f + fbm(u, v, 4, 3, seed) * 2.0f) * 6.2831853f);
        const float grain = random01(int(u * 4096), int(v * 4096), seed);
        const float height = ripple * 0.7f + grain * 0.3f;
        return std::pair{colour * (0.85f + 0.2f * height), height};
    };
}

// Strata along v, bent by noise; `contrast` sets how strongly the bands differ.
Material sandstone(uint32_t seed, glm::vec3 colour, float contrast) {
    return [=](float u, float v) {
        const float bend = fbm(u, v, 2, 3, seed) * 0.5f;
        const float band = 0.5f + 0.5f * std::sin((v * 6.0f + bend) * 6.2831853f);
        const float rough = fbm(u, v, 8, 4, seed + 5);
        const float height = glm::clamp(band * 0.5f + rough * 0.5f, 0.0f, 1.0f);
        return std::pair{colour * (1.0f - contrast + contrast * 2.0f * (0.35f * band + 0.65f * rough)), height};
    };
}

Material basalt(uint32_t seed) {
    return [=](float u, float v) {
        const float crack = glm::smoothstep(0.0f, 0.12f, cells(u, v, 6, seed));
        const float rough = fbm(u, v, 8, 4, seed + 1);
        const float height = crack * (0.6f + 0.4f * rough);
        return std::pair{glm::vec3(0.22f, 0.21f, 0.22f) * (0.5f + 0.6f * height) + glm::vec3(0.04f, 0.02f, 0.0f), height};
    };
}

// Ground cover is tinted by the biome palette in the shader, so it stays
// nearly neutral here.
Material groundCover(uint32_t seed, glm::vec3 colour) {
    return [=](float u, float v) {
        const float clumps = fbm(u, v, 8, 4, seed);
        const float blades = random01(int(u * 512), int(v * 512), seed + 9);
        const float height = glm::clamp(clumps * 0.7f + blades * 0.3f, 0.0f, 1.0f);
        return std::pair{colour * (0.7f + 0.5f * height), height};
    };
}

// Crusted plates float on a glowing melt; `crust` (0..1) is how much of the
// surface has set, so the images run from molten to crusted. Alpha marks
// the plates, which do not glow.
Material molten(uint32_t seed, float crust) {
    return [=](float u, float v) {
        const float edge = 0.62f - 0.3f * crust;
        const float plates = glm::smoothstep(edge, edge + 0.06f, fbm(u, v, 4, 5, seed));
        const float swirl = fbm(u, v, 8, 4, seed + 3);
        const glm::vec3 hot = glm::mix(glm::vec3(0.95f, 0.3f, 0.03f), glm::vec3(1.0f, 0.85f, 0.3f), swirl);
        const glm::vec3 rock = glm::vec3(0.16f, 0.1f, 0.08f) * (0.7f + 0.6f * fbm(u, v, 8, 4, seed + 5));
        return std::pair{glm::mix(hot, rock, plates), plates};
    };
}

Material snow(uint32_t seed) {
    return [=](float u, float v) {
        const float drift = fbm(u, v, 4, 5, seed);
        const float sparkle = random01(int(u * 2048), int(v * 2048), seed + 1) > 0.985f ? 0.08f : 0.0f;
        const glm::vec3 colour = glm::mix(glm::vec3(0.78f, 0.84f, 0.92f), glm::vec3(0.97f, 0.98f, 1.0f), drift);
        return std::pair{colour + sparkle, drift};
    };
}

// Ripples as a normal map: red and green the slope of a tiling wave field
// around 0.5, blue up, alpha the wave height.
Material ripples(uint32_t seed) {
    auto wave = [=](float u, float v) { return fbm(u, v, 6, 4, seed); };
    return [=](float u, float v) {
        constexpr float e = 1.0f / 256.0f;
        const float dx = (wave(u + e, v) - wave(u - e, v)) * 16.0f, dz = (wave(u, v + e) - wave(u, v - e)) * 16.0f;
        return std::pair{glm::vec3(0.5f + dx, 0.5f + dz, 1.0f), wave(u, v)};
    };
}

// Along u from the shallows (clear and green-blue) to deep water (dark blue).
Material waterDepths() {
    return [](float u, float) {
        const glm::vec3 shallow{0.32f, 0.62f, 0.6f}, middle{0.1f, 0.36f, 0.5f}, deep{0.03f, 0.1f, 0.26f};
        const glm::vec3 colour = u < 0.5f ? glm::mix(shallow, middle, u * 2.0f) : glm::mix(middle, deep, u * 2.0f - 1.0f);
        return std::pair{colour, 1.0f};
    };
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: terrain_image_generator <images folder>\n";
        return 2;
    }
    const fs::path images = argv[1];
    try {
        writeMaterial(images / "mud1.png", mud(11, {0.24f, 0.18f, 0.12f}, {0.46f, 0.36f, 0.25f}));
        writeMaterial(images / "mud2.png", mud(12, {0.28f, 0.2f, 0.13f}, {0.5f, 0.38f, 0.26f}));
        writeMaterial(images / "mud3.png", mud(13, {0.2f, 0.16f, 0.12f}, {0.4f, 0.33f, 0.25f}));
        writeMaterial(images / "mud4.png", mud(14, {0.3f, 0.24f, 0.17f}, {0.55f, 0.45f, 0.32f}));
        writeMaterial(images / "sand1.png", sand(21, {0.86f, 0.78f, 0.58f}));
        writeMaterial(images / "sand3.png", sand(23, {0.8f, 0.72f, 0.52f}));
        writeMaterial(images / "sandstone1.png", sandstone(31, {0.72f, 0.52f, 0.36f}, 0.3f));
        writeMaterial(images / "sandstone2.png", sandstone(32, {0.66f, 0.44f, 0.3f}, 0.45f));
        writeMaterial(images / "lava4.png", basalt(41));
        writeMaterial(images / "grass_base_0.png", groundCover(51, {0.5f, 0.52f, 0.42f}));
        writeMaterial(images / "grass_base_1.png", groundCover(52, {0.52f, 0.5f, 0.4f}));
        writeMaterial(images / "grass_base_2.png", groundCover(53, {0.48f, 0.5f, 0.44f}));
        writeMaterial(images / "biomes/temperate_forest.png", groundCover(61, {0.46f, 0.45f, 0.38f}));
        writeMaterial(images / "biomes/hot_desert.png", sand(62, {0.84f, 0.7f, 0.5f}));
        writeMaterial(images / "gui/biomes/grasslands.png", groundCover(63, {0.5f, 0.54f, 0.4f}));
        writeMaterial(images / "biomes/biome_noise_0.png", [](float u, float v) {
            const float value = fbm(u, v, 4, 5, 71);
            return std::pair{glm::vec3(value), value};
        });
        writeMaterial(images / "lava1.png", molten(81, 0.0f));
        writeMaterial(images / "lava2.png", molten(82, 0.35f));
        writeMaterial(images / "lava3.png", molten(83, 0.7f));
        writeMaterial(images / "snow1.png", snow(91));
        writeMaterial(images / "water_flow.png", ripples(92));
        writeMaterial(images / "water_gradient.png", waterDepths(), 64);
        // The land's grass pair and the see-through stand-in of meshes that
        // draw no image of their own.
        writeMaterial(images / "grass_blank.png", groundCover(54, {0.47f, 0.49f, 0.4f}));
        writeMaterial(images / "grass5.png", groundCover(55, {0.36f, 0.5f, 0.28f}));
        writeMaterial(images / "nothing.png", [](float, float) { return std::pair{glm::vec3(0.0f), 0.0f}; }, 16);
        // The swatches of the chunks view, one flat colour each.
        const std::pair<const char*, glm::vec3> swatches[] = {
            {"blue", {0.1f, 0.25f, 0.9f}},  {"teal", {0.1f, 0.6f, 0.6f}},   {"purple", {0.55f, 0.2f, 0.75f}},
            {"yellow", {0.95f, 0.85f, 0.1f}}, {"white", {1.0f, 1.0f, 1.0f}}, {"orange", {0.95f, 0.55f, 0.1f}},
            {"green", {0.15f, 0.75f, 0.2f}}, {"red", {0.85f, 0.1f, 0.1f}}};
        for (const auto& [name, colour] : swatches)
            writeMaterial(images / (std::string(name) + ".png"), [colour](float, float) { return std::pair{colour, 1.0f}; }, 16);
    } catch (const std::exception& failure) {
        std::cerr << "terrain_image_generator: " << failure.what() << "\n";
        return 1;
    }
    return 0;
}
