#pragma once

#include "Simulation/Export/WorldData.h"
#include "Util/Exception.h"

#include <glm/vec2.hpp>

#include <array>
#include <cstdint>
#include <vector>

namespace Simulation::Export {

// The world's triangles laid over a regular output grid (a pixel of the
// height map, a block column of the Minecraft world): each output cell is
// matched once to the world triangle under it, with its barycentric weights,
// and the rivers are drawn in, so that narrow ones stay unbroken on an output
// finer than the world. Samples are then table lookups. Reads the snapshot
// only; samples may be taken from several threads at once.
class Rasteriser {
public:
    class Exception : public ::Exception {
    public:
        using ::Exception::Exception;
    };

    // Triangle kinds: corners as offsets from the cell, in weight order.
    static constexpr std::array<std::array<glm::ivec2, 3>, 4> triangleCorners{{
        {{{0, 0}, {1, 0}, {0, 1}}}, // split (1,0)-(0,1), the half with (0,0)
        {{{1, 0}, {1, 1}, {0, 1}}}, // split (1,0)-(0,1), the half with (1,1)
        {{{0, 0}, {1, 0}, {1, 1}}}, // split (0,0)-(1,1), the half with (1,0)
        {{{0, 0}, {1, 1}, {0, 1}}}, // split (0,0)-(1,1), the half with (0,1)
    }};

    struct Cell {
        glm::ivec2 cell;
        std::array<float, 3> weights;
        std::int32_t triangle;
        // Lowest finite float until a river line passes.
        float riverDepth;
    };

    struct RockLayer {
        // 0 dirt, 1 igneous, 2 sandstone.
        std::int32_t type = 1;
        float thickness = 0.0f;
        float bottom = 0.0f;
    };

    struct BiomeWeight {
        std::int32_t id = 0;
        float weight = 0.0f;
    };

    struct Sample {
        glm::ivec2 position;
        float landHeight = 0.0f;
        float waterDepth = 0.0f;
        // Top first.
        std::array<RockLayer, 10> layers;
        std::array<BiomeWeight, 4> biomes;
        float coverA = 0.0f;
        float coverB = 0.0f;
        float iceThickness = 0.0f;
        bool snow = false;
    };

    // A scale whose x is 0 fits the world to the output: map units per
    // output cell become the world's size over the output's. Throws when an
    // output cell would be larger than a world cell.
    Rasteriser(WorldData& worldData, glm::ivec2 outputSize, glm::vec2 scale);

    bool contains(glm::ivec2 position) const;
    // Throws for a position whose index lies outside the grid.
    const Cell& cell(glm::ivec2 position) const;
    Sample sample(glm::ivec2 position) const;
    // The sample's land height alone, for exports that need nothing else.
    float landHeight(glm::ivec2 position) const;

    // The corner with the largest weight, ties going to the later corner.
    static int dominantCorner(const std::array<float, 3>& weights);
    // The rock column of one world cell, top first, from the land height down.
    static std::array<RockLayer, 10> rockColumn(const Data::Layers::RockPropertiesFormat& rock, float landHeight);

    glm::ivec2 getOutputSize() const { return outputSize; }
    glm::vec2 getScale() const { return scale; }

private:
    void rasterise();
    void drawFlowLines();
    void drawFlowLine(glm::ivec2 source);
    // A square's four vertices where the offsets put them, and its diagonal.
    struct Square {
        glm::ivec2 square = Tools::HeightCache::noCell;
        std::array<glm::vec2, 4> at;
        bool flipped = false;
    };
    void placeSquare(glm::ivec2 square, Square& result) const;
    // The output cell's record; `last` holds the square the previous one lay in.
    Cell locate(glm::ivec2 output, Square& last);
    // The corners of a cell's triangle, clamped into the world.
    std::array<glm::ivec2, 3> cornersOf(const Cell& found) const;
    glm::vec2 offsetAt(glm::ivec2 point) const;
    glm::ivec2 clampToWorld(glm::ivec2 point) const;

    WorldData& worldData;
    glm::ivec2 outputSize;
    // Map units per output cell.
    glm::vec2 scale;
    // Map units per world cell.
    float worldCell;
    std::vector<Cell> cells;
};

// Seven 4-byte values: a 2048-pixel export holds four million of them.
static_assert(sizeof(Rasteriser::Cell) == 28);

} // namespace Simulation::Export
