#pragma once
// What the layers drawn over the land read besides the land's own textures:
// the "water" rows 0 and 2, the "ice" row 1 and the "lava" rows 0 and 2, in
// the formats their stores keep, made from what each cell holds; and the
// display's frame textures. Added to a LandTest::LandWorld, which answers
// them like the display.

#include "LandWorld.h"
#include "Graphics/Terrain/BlockMarks.h"
#include "Graphics/Terrain/WaterMesh.h"

#include <epoxy/gl.h>

#include <glm/vec4.hpp>

#include <functional>
#include <memory>
#include <vector>

namespace CoverTest {

// What one cell holds over its land.
struct CellCover {
    float water = 0.0f;
    float ice = 0.0f;
    float lava = 0.0f;
    // Lava temperature, 1 as it comes out and 0 when it sets.
    float heat = 1.0f;
    // The primary flow direction code, 0 to 3.
    float flow = 1.0f;
};

// Below the land where a cell holds nothing, as the passes write it.
constexpr float dryDisplayDepth = 1.0f;

// The land of a cell: the mean of its four corners.
inline float cellLand(const std::vector<float>& heights, glm::ivec2 cells, glm::ivec2 c) {
    const int w = cells.x + 1;
    return 0.25f * (heights[size_t(c.y * w + c.x)] + heights[size_t(c.y * w + c.x + 1)] +
                    heights[size_t((c.y + 1) * w + c.x)] + heights[size_t((c.y + 1) * w + c.x + 1)]);
}

inline void addLayer(LandTest::LandWorld& world, const std::string& name, int index, const void* data,
                     glm::ivec2 size, GLint internalFormat) {
    Graphics::Terrain::DataTexture answer;
    answer.texture = LandTest::rectangle(data, size, internalFormat);
    answer.size = size;
    answer.resolution = 1;
    world.layers[{name, index}] = answer;
}

// `coverAt` gets the cell and its land height.
inline void addCover(LandTest::LandWorld& world, const std::vector<float>& heights,
                     const std::function<CellCover(glm::ivec2, float)>& coverAt) {
    const glm::ivec2 cells = world.cells;
    const size_t count = size_t(cells.x * cells.y);
    std::vector<glm::vec4> water0(count), water2(count), ice1(count), lava0(count), lava2(count);
    for (int z = 0; z < cells.y; ++z)
        for (int x = 0; x < cells.x; ++x) {
            const size_t i = size_t(z * cells.x + x);
            const float land = cellLand(heights, cells, {x, z});
            const CellCover cover = coverAt({x, z}, land);
            const float shown = cover.water > 0.0f ? land + cover.water : land - dryDisplayDepth;
            water0[i] = {land, cover.water, land + cover.water, shown};
            water2[i] = {cover.flow, 0.0f, 0.0f, 0.0f};
            ice1[i] = {0.0f, cover.ice, 0.0f, 0.0f};
            lava0[i] = {cover.lava, 0.0f, 0.0f, 0.0f};
            const float lavaShown = cover.lava > 0.0f ? land + cover.lava : land - 16.0f;
            lava2[i] = {0.0f, 0.0f, lavaShown, cover.heat};
        }
    addLayer(world, "water", 0, water0.data(), cells, GL_RGBA32F);
    addLayer(world, "water", 2, water2.data(), cells, GL_RGBA32F);
    addLayer(world, "ice", 1, ice1.data(), cells, GL_RGBA32F);
    addLayer(world, "lava", 0, lava0.data(), cells, GL_RGBA32F);
    addLayer(world, "lava", 2, lava2.data(), cells, GL_RGBA32F);
}

// The display's copy of the frame, as the water reads it.
inline void addFrame(LandTest::LandWorld& world, Kit::gl::Texture2dRef colour, Kit::gl::Texture2dRef depth) {
    for (auto& [name, texture] : {std::pair{"currentColour", colour}, std::pair{"currentDepth", depth}}) {
        Graphics::Terrain::DataTexture answer;
        answer.size = glm::ivec2(texture->getWidth(), texture->getHeight());
        answer.texture = std::move(texture);
        answer.resolution = 0;
        world.layers[{name, 0}] = answer;
    }
}

// Marks where the world's water row 0 shows water, as the display's water
// layer does, waits for the answer and hands it to the water chunks: they
// then draw only their cells that may show water, as in the game.
inline void markWetness(Graphics::Terrain::BlockMarks& marks, LandTest::LandWorld& world,
                        const std::vector<std::shared_ptr<Graphics::Terrain::Mesh>>& water) {
    const auto row = world.layers.at({"water", 0});
    // The first update asks; one after the GPU has finished takes the answer.
    for (int tries = 0; !marks.hasAnswer() && tries < 100; ++tries) {
        marks.update(row, 0);
        glFinish();
    }
    for (const auto& chunk : water)
        if (auto* mesh = dynamic_cast<Graphics::Terrain::WaterMesh*>(chunk.get()))
            mesh->wetness = &marks;
}

} // namespace CoverTest
