#pragma once

#include "Graphics/Terrain/Biomes/RowStamp.h"
#include "Graphics/Terrain/DataTexture.h"

#include "Platform/Kit/gl/Texture2d.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace Graphics::Terrain::Biomes {

// A billboard chunk's plants counted once for every aligned square of its
// points, so that a far card reads its square's count and first plant
// instead of counting them every frame. Level k of the texture holds, for
// each square of 2^k points a side, its plants and the Z place (in the
// chunk) of its first plant, or noPlant (see square_counts.glsl). The counts
// depend on the chunk's plant row alone, so they are worked out again only
// when that row (its texture, placement or count of writes) or the chunk's
// placement has changed. Render thread only.
class SquareCounts {
public:
    static constexpr std::uint32_t noPlant = 0xffffffffu;
    // The thinning's squares reach a whole chunk of 128 points; a chunk wider
    // than this is not counted.
    static constexpr int widestSide = 256;

    // What one square holds.
    struct Square {
        std::uint32_t plants = 0;
        std::uint32_t first = noPlant;
        bool operator==(const Square&) const = default;
    };

    // Counts the chunk's squares anew when `plants` (the chunk's plant row,
    // "data2" of the plant programs) or the chunk's placement changed since
    // the last count; returns whether counts are there to read.
    bool update(const DataTexture& plants, glm::ivec2 size, glm::ivec3 worldOffset, float cellsAPoint);
    const Kit::gl::Texture2dRef& texture() const { return counts; }
    // The points a side of level 0 (a power of two), 0 before any count.
    int side() const { return counts ? counts->getWidth() : 0; }
    // How many times the squares have been counted.
    std::uint64_t countings() const { return counted; }
    // Reads one level back, row by row, waiting for the GPU: for tests.
    std::vector<Square> read(int level) const;

    // The points a side of the squares' texture for a chunk of `size`.
    static int sideFor(glm::ivec2 size);

private:
    void count(const DataTexture& plants, glm::ivec3 worldOffset, float cellsAPoint);

    Kit::gl::Texture2dRef counts;
    RowStamp countedFrom;
    bool valid = false;
    std::uint64_t counted = 0;
};

} // namespace Graphics::Terrain::Biomes
