#pragma once
// A world for drawing plants over the land of LandWorld: the "plants",
// "trees", "shrubs" and "rockProperties" stores as whole-world rectangle
// textures of one texel per cell, a hand-made plant atlas with one test tree
// drawn into all of its 36 views, and the plant records the biomes manager
// would upload, bound with the biome buffers.

#include "LandWorld.h"

#include "Graphics/Terrain/Biomes/PlantAtlases.h"

#include "Platform/Kit/gl/Vbo.h"

#include <epoxy/gl.h>
#include <glm/geometric.hpp>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace PlantTest {

// The records of the plant buffer, byte for byte.
struct ViewEntry {
    glm::vec2 coordinate;
    glm::vec2 extent;
    int32_t layer;
    int32_t zero;
    std::array<glm::vec2, 6> vertices;
};
struct PlantEntry {
    float height, width;
    float trunkColour[3];
    float renderBillboards, floatsOnWater, maxWaterDepth;
    std::array<ViewEntry, 36> views;
};
static_assert(sizeof(ViewEntry) == 72 && sizeof(PlantEntry) == 2624);

constexpr int atlasSide = 64;

// One atlas layer holding a tree: a brown trunk and a round green crown,
// transparent around them, rows from the top down (as the manager's arrays).
inline std::vector<glm::u8vec4> treeDrawing() {
    std::vector<glm::u8vec4> pixels(atlasSide * atlasSide, glm::u8vec4(0));
    for (int y = 0; y < atlasSide; ++y)
        for (int x = 0; x < atlasSide; ++x) {
            const glm::vec2 p((float(x) + 0.5f) / atlasSide, (float(y) + 0.5f) / atlasSide);
            auto& pixel = pixels[size_t(y * atlasSide + x)];
            if (glm::distance(p, glm::vec2(0.5f, 0.38f)) < 0.34f)
                pixel = {40, 150, 40, 255};
            else if (std::abs(p.x - 0.5f) < 0.06f && p.y > 0.6f)
                pixel = {110, 70, 30, 255};
        }
    return pixels;
}

inline Kit::gl::Texture3dRef atlasLayer(const std::vector<glm::u8vec4>& pixels) {
    const auto format = Kit::gl::TextureFormat().target(GL_TEXTURE_2D_ARRAY).minFilter(GL_LINEAR).magFilter(GL_LINEAR);
    return Kit::gl::Texture3d::create(pixels.data(), GL_RGBA, atlasSide, atlasSide, 1, format);
}

// The same for a layer of `side` texels a side with its smaller levels, for
// pictures read at levels of their own.
inline Kit::gl::Texture3dRef mipmappedAtlasLayer(const std::vector<glm::u8vec4>& pixels, int side) {
    const auto format = Kit::gl::TextureFormat().target(GL_TEXTURE_2D_ARRAY).mipmap();
    return Kit::gl::Texture3d::create(pixels.data(), GL_RGBA, side, side, 1, format);
}

// Plant 0 is "nothing"; plant 1 a tree 40 high and 24 wide, every view the
// whole atlas layer.
inline std::vector<PlantEntry> plantRecords() {
    std::vector<PlantEntry> plants(2);
    std::memset(plants.data(), 0, plants.size() * sizeof(PlantEntry));
    plants[0].height = plants[0].width = 1.0f;
    plants[1].height = 40.0f;
    plants[1].width = 24.0f;
    plants[1].renderBillboards = 1.0f;
    for (auto& view : plants[1].views) {
        view.coordinate = glm::vec2(0.5f / atlasSide);
        view.extent = glm::vec2(float(atlasSide - 1) / atlasSide);
    }
    return plants;
}

class PlantAtlasesStandIn : public Graphics::Terrain::Biomes::PlantAtlases {
public:
    PlantAtlasesStandIn()
        : colours(atlasLayer(treeDrawing())),
          normals(atlasLayer(std::vector<glm::u8vec4>(atlasSide * atlasSide, glm::u8vec4(128, 128, 255, 255)))) {}
    Kit::gl::Texture3dRef plantColours() override { return colours; }
    Kit::gl::Texture3dRef plantNormals() override { return normals; }
    Graphics::Terrain::Biomes::PlantOffsets plantOffsets() override { return {}; }

    Kit::gl::Texture3dRef colours, normals;
};

// The land's biome textures, with the plant records (the stand-in's own,
// or those given) bound at binding 0.
class PlantBiomes : public LandTest::TestBiomes {
public:
    PlantBiomes() : PlantBiomes(plantRecords()) {}
    explicit PlantBiomes(const std::vector<PlantEntry>& records) {
        plantBuffer = Kit::gl::Vbo::create(GL_SHADER_STORAGE_BUFFER, records.size() * sizeof(PlantEntry),
                                           records.data(), GL_STATIC_DRAW);
    }
    void bindBuffers() override {
        TestBiomes::bindBuffers();
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, plantBuffer->getId());
    }

    Kit::gl::VboRef plantBuffer;
};

// A tree or shrub in the kind's store.
struct Placed {
    glm::ivec2 cell;
    float plant = 1.0f;
    float rotation = 0.0f;
    float height = 10.0f; // world units: the test tree's 40 at the global scale 0.25
    glm::vec3 colour{0.5f};
};

class PlantWorld : public LandTest::LandWorld {
public:
    PlantWorld(glm::ivec2 cells, const std::vector<float>& heights) : LandWorld(cells, heights, {}) {
        std::vector<glm::vec4> ground(size_t(cells.x * cells.y), glm::vec4(0.0f, 0.0f, 0.0f, 0.0f));
        for (int z = 0; z < cells.y; ++z)
            for (int x = 0; x < cells.x; ++x)
                ground[size_t(z * cells.x + x)].x = heights[size_t(z * (cells.x + 1) + x)];
        store("plants", 0, ground);
        store("rockProperties", 0, std::vector<glm::vec4>(ground.size(), glm::vec4(0.0f)));
        place("trees", {});
        place("shrubs", {});
    }

    // Fills a kind's two rows; every other cell holds no plant.
    void place(const std::string& kind, const std::vector<Placed>& plants) {
        std::vector<glm::vec4> row0(size_t(cells.x * cells.y), glm::vec4(0.0f)), row1(row0.size(), glm::vec4(0.0f));
        for (const auto& p : plants) {
            const size_t i = size_t(p.cell.y * cells.x + p.cell.x);
            row0[i] = {p.plant, 1.0f, p.rotation, p.height};
            row1[i] = glm::vec4(p.colour, 1.0f);
        }
        store(kind, 0, row0);
        store(kind, 1, row1);
    }

    // The grass row of "biome": colour, coverage, shrubs colour, marsh coverage.
    void setGrass(glm::u8vec4 value) {
        const std::vector<glm::u8vec4> texels(size_t(cells.x * cells.y), value);
        auto& answer = layers[{"biome", 2}];
        answer.texture = LandTest::rectangle(texels.data(), cells, GL_RGBA8);
    }

    // A store row at one texel per cell, or at `scale` texels per cell.
    void store(const std::string& name, int index, const std::vector<glm::vec4>& texels) {
        Graphics::Terrain::DataTexture answer;
        answer.texture = LandTest::rectangle(texels.data(), cells, GL_RGBA32F);
        answer.size = cells;
        answer.resolution = 1;
        layers[{name, index}] = answer;
    }
};

} // namespace PlantTest
