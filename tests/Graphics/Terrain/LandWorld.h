#pragma once
// A small world for drawing land: textures in the formats of the "landHeight",
// "water", "waterOffset" and "biome" layers (rectangle textures, one per row),
// a rock-depths volume, a biome palette and overlays, and a provider that
// answers the land mesh's requests the way the display does.

#include "Graphics/Terrain/BiomeTextures.h"
#include "Graphics/Terrain/DataTextureProvider.h"
#include "Graphics/Terrain/RockDepthsTexture.h"

#include "Platform/Kit/gl/Texture2d.h"
#include "Platform/Kit/gl/Texture3d.h"

#include <epoxy/gl.h>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace LandTest {

inline Kit::gl::Texture2dRef rectangle(const void* data, glm::ivec2 size, GLint internalFormat) {
    const auto format = Kit::gl::TextureFormat()
                            .target(GL_TEXTURE_RECTANGLE)
                            .internalFormat(internalFormat)
                            .minFilter(GL_NEAREST)
                            .magFilter(GL_NEAREST);
    return Kit::gl::Texture2d::create(data, GL_RGBA, size.x, size.y, format);
}

// Biome palette: row 0 ground colours, row 1 grass colours, by id.
class TestBiomes : public Graphics::Terrain::BiomeTextures {
public:
    TestBiomes() {
        const std::vector<glm::u8vec4> colours{
            {130, 140, 100, 255}, {112, 150, 70, 255}, {170, 150, 96, 255}, {78, 118, 58, 255},  // ground
            {140, 160, 100, 255}, {118, 170, 74, 255}, {180, 160, 100, 255}, {90, 140, 64, 255}, // grass
        };
        palette = Kit::gl::Texture2d::create(colours.data(), GL_RGBA, 4, 2,
                                             Kit::gl::TextureFormat().minFilter(GL_NEAREST).magFilter(GL_NEAREST));
        std::vector<glm::u8vec4> overlay(8 * 8 * 4, glm::u8vec4(200, 200, 200, 255));
        overlays = Kit::gl::Texture3d::create(overlay.data(), GL_RGBA, 8, 8, 4,
                                              Kit::gl::TextureFormat().target(GL_TEXTURE_2D_ARRAY).wrap(GL_REPEAT));
    }
    Kit::gl::Texture2dRef paletteTexture() override { return palette; }
    Kit::gl::Texture3dRef overlayTextures() override { return overlays; }
    void bindBuffers() override { ++bufferBinds; }

    Kit::gl::Texture2dRef palette;
    Kit::gl::Texture3dRef overlays;
    int bufferBinds = 0;
};

// The "landHeight" row as the land-height pass writes it: each grid point's
// height, and its normal's x and z from its neighbours' heights (one-sided at
// the grid's edges), one cell apart. The ground reads its slope from them.
inline std::vector<glm::vec4> landHeightRow(const std::vector<float>& heights, glm::ivec2 points) {
    const auto at = [&](int x, int z) { return heights[size_t(z * points.x + x)]; };
    std::vector<glm::vec4> row(size_t(points.x * points.y));
    for (int z = 0; z < points.y; ++z)
        for (int x = 0; x < points.x; ++x) {
            const int left = std::max(x - 1, 0), right = std::min(x + 1, points.x - 1);
            const int down = std::max(z - 1, 0), up = std::min(z + 1, points.y - 1);
            const glm::vec2 slope(right > left ? (at(right, z) - at(left, z)) / float(right - left) : 0.0f,
                                  up > down ? (at(x, up) - at(x, down)) / float(up - down) : 0.0f);
            const glm::vec3 normal = glm::normalize(glm::vec3(-slope.x, 1.0f, -slope.y));
            row[size_t(z * points.x + x)] = glm::vec4(at(x, z), normal.x, normal.z, 0.0f);
        }
    return row;
}

// The world's layers at cell resolution, whole-world (offset 0), as the
// display serves them.
class LandWorld : public Graphics::Terrain::DataTextureProvider {
public:
    // heights has (cells.x + 1) x (cells.y + 1) grid points, row-major; flips
    // one value per cell for the "flipTriangles" channel.
    LandWorld(glm::ivec2 cells, const std::vector<float>& heights, const std::vector<float>& flips,
              bool withRockDepths = true)
        : cells(cells) {
        const glm::ivec2 points = cells + 1;
        const std::vector<glm::vec4> land = landHeightRow(heights, points);
        add("landHeight", 0, rectangle(land.data(), points, GL_RGBA32F), points);

        std::vector<glm::vec4> offsets(size_t(cells.x * cells.y), glm::vec4(0.0f));
        std::vector<glm::vec4> water(offsets.size(), glm::vec4(0.0f));
        std::vector<glm::u8vec4> biome1(offsets.size()), biome2(offsets.size()), grass(offsets.size());
        for (int z = 0; z < cells.y; ++z)
            for (int x = 0; x < cells.x; ++x) {
                const size_t i = size_t(z * cells.x + x);
                offsets[i].z = flips.empty() ? 0.0f : flips[i];
                const float h = heights[size_t(z * points.x + x)];
                // Forest on the middle slopes, grassland low down, thin cover high up.
                const float forest = glm::clamp(1.0f - std::abs(h - 28.0f) / 16.0f, 0.0f, 1.0f);
                biome1[i] = {1, uint8_t(255 * glm::clamp(0.9f - h / 80.0f, 0.2f, 0.9f)), 0, 0};
                biome2[i] = {3, uint8_t(255 * forest * 0.8f), 0, 0};
                grass[i] = {128, uint8_t(255 * glm::clamp(1.0f - h / 50.0f, 0.0f, 1.0f)), 0, 0};
                water[i].y = h < 6.0f ? 0.6f : 0.0f;
            }
        add("waterOffset", 0, rectangle(offsets.data(), cells, GL_RGBA32F), cells);
        add("water", 2, rectangle(water.data(), cells, GL_RGBA32F), cells);
        add("biome", 0, rectangle(biome1.data(), cells, GL_RGBA8), cells);
        add("biome", 1, rectangle(biome2.data(), cells, GL_RGBA8), cells);
        add("biome", 2, rectangle(grass.data(), cells, GL_RGBA8), cells);
        if (withRockDepths)
            rockDepths = makeRockDepths(heights, [](float middle) { return middle >= 16.0f ? sandstone : igneous; });
    }

    Graphics::Terrain::DataTexture getDataTexture(const Graphics::Terrain::DataTextureRequest& request) override {
        requests.push_back(request);
        if (missing.count({request.layerName, request.textureIndex, request.chunk.x, request.chunk.y}))
            return {};
        if (request.shared) {
            Graphics::Terrain::DataTexture answer;
            if (request.layerName == "rockDepths" && rockDepths) {
                answer.alternativeTexture = rockDepths;
                answer.resolution = 0;
            }
            return answer;
        }
        const auto found = layers.find({request.layerName, request.textureIndex});
        return found == layers.end() ? Graphics::Terrain::DataTexture{} : found->second;
    }

    std::optional<std::uint64_t> storeGeneration(const std::string& layerName) override {
        return layerName == "trees" ? generation : std::nullopt;
    }

    glm::ivec2 cells;
    std::map<std::pair<std::string, int>, Graphics::Terrain::DataTexture> layers;
    // The generation the trees store tells; none: not told.
    std::optional<std::uint64_t> generation;
    Kit::gl::Texture3dRef rockDepths;
    // Answers left out: (layer, texture index, chunk x, chunk z).
    std::set<std::tuple<std::string, int, int, int>> missing;
    std::vector<Graphics::Terrain::DataTextureRequest> requests;

    // Material codes of the volume: 1 + the rock code, or dirt.
    static constexpr int igneous = 1 + 1, sandstone = 1 + 2, dirt = 16;

    // The volume as the rock-depths pass fills it: under each cell's surface
    // the material named for each level's middle height, nothing above.
    Kit::gl::Texture3dRef makeRockDepths(const std::vector<float>& heights,
                                         const std::function<int(float)>& materialAt) const {
        using Graphics::Terrain::rockDepthLevels;
        using Graphics::Terrain::rockDepthResolution;
        std::vector<glm::u8vec4> texels(size_t(cells.x) * rockDepthLevels * size_t(cells.y), glm::u8vec4(0));
        for (int z = 0; z < cells.y; ++z)
            for (int x = 0; x < cells.x; ++x) {
                const float surface = heights[size_t(z * (cells.x + 1) + x)];
                for (int level = 0; level < rockDepthLevels; ++level) {
                    const float middle = rockDepthsBase + (float(level) + 0.5f) * float(rockDepthResolution);
                    if (middle >= surface)
                        break;
                    const int material = materialAt(middle);
                    const float depth = glm::clamp((surface - middle) / rockDepthsSpan, 0.0f, 1.0f);
                    texels[(size_t(z) * rockDepthLevels + size_t(level)) * size_t(cells.x) + size_t(x)] =
                        glm::u8vec4(material, uint8_t(std::lround(depth * 255.0f)), 255, 0);
                }
            }
        auto volume = Graphics::Terrain::createRockDepthsTexture(cells);
        volume->update(texels.data(), GL_RGBA, GL_UNSIGNED_BYTE, 0, cells.x, rockDepthLevels, cells.y);
        return volume;
    }

    // The lowest height the volume holds and the heights it spans.
    static constexpr float rockDepthsBase = -1024.0f;
    static constexpr float rockDepthsSpan = 4096.0f;

private:
    void add(const std::string& name, int index, Kit::gl::Texture2dRef texture, glm::ivec2 size) {
        Graphics::Terrain::DataTexture answer;
        answer.texture = std::move(texture);
        answer.size = size;
        answer.resolution = 1;
        layers[{name, index}] = answer;
    }
};

// The top of the hill whose faces the screenshot compares, in cells.
inline glm::vec2 hillCentre(int size) { return glm::vec2(0.3f, 0.28f) * float(size); }

// From 0 to 1 for each grid point and salt, the same on every run.
inline float latticeNumber(int x, int y, uint32_t salt = 0) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + salt * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

// Hills and a winding valley from value noise, (size + 1)² grid points.
inline std::vector<float> hillsAndValley(int size) {
    auto noise = [](float x, float y) {
        const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
        float fx = x - float(x0), fy = y - float(y0);
        fx = fx * fx * (3 - 2 * fx);
        fy = fy * fy * (3 - 2 * fy);
        return glm::mix(glm::mix(latticeNumber(x0, y0), latticeNumber(x0 + 1, y0), fx),
                        glm::mix(latticeNumber(x0, y0 + 1), latticeNumber(x0 + 1, y0 + 1), fx), fy);
    };
    std::vector<float> heights;
    const int points = size + 1;
    heights.reserve(size_t(points * points));
    for (int z = 0; z < points; ++z)
        for (int x = 0; x < points; ++x) {
            const float u = float(x) / float(size), v = float(z) / float(size);
            float h = 0.0f, amplitude = 36.0f, frequency = 3.0f;
            for (int o = 0; o < 5; ++o, amplitude *= 0.45f, frequency *= 2.1f)
                h += noise(u * frequency + 11.0f * float(o), v * frequency) * amplitude;
            // One tall hill whose faces the tests compare.
            h += 34.0f * std::exp(-glm::dot(glm::vec2(u, v) - hillCentre(size) / float(size),
                                            glm::vec2(u, v) - hillCentre(size) / float(size)) * 90.0f);
            // A valley winding across from west to east.
            const float river = 0.55f + 0.08f * std::sin(u * 9.0f);
            h *= glm::smoothstep(0.0f, 0.2f, std::abs(v - river)) * 0.8f + 0.2f;
            heights.push_back(h);
        }
    return heights;
}

} // namespace LandTest
