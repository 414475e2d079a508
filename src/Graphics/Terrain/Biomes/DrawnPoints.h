#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace Graphics::Terrain::Biomes {

// Which points of a chunk of plant billboards are handed the GPU, in the
// chunk's depth order: those whose card may show from where the eye stands.
// A card is faded out completely from the billboards' fade end on, and far
// out only the points of the thinning lattice stand for their squares. How
// the points are drawn is the chunk's (see Biome).
class DrawnPoints {
public:
    // Far plants thinned level by level (see plant_point.glsl): from `from`
    // world units on, and again each time the distance doubles, up to
    // `levels` levels, one point in 2^level a side standing for its square;
    // each level hands over to the next over its last `band`. A `from` of 0
    // draws every plant as it stands.
    struct Thinning {
        float from = 0.0f;
        float band = 0.25f;
        int32_t levels = 3;
        bool operator==(const Thinning&) const = default;
    };
    // The whole levels of thinning at a distance.
    static int32_t thinningLevel(const Thinning& thinning, float distance);
    // The coarsest level the point at `grid` stands for its square at: the
    // lattice both its grid positions lie on, at most the last level.
    static int32_t latticeOf(const Thinning& thinning, glm::ivec2 grid);

    // The chunk the points lie on: its points a side, the side of a cell in
    // world units, and how far the display measured its box from the eye
    // (heights included; unmeasuredDistance when not).
    struct Chunk {
        glm::ivec2 size;
        float cell;
        float measuredDistance;
    };

    // The list is worked out with `slack` cells to spare and kept until the
    // eye has moved that far.
    static constexpr float slack = 8.0f;
    // The display's mark for a chunk whose box it has not measured.
    static constexpr float unmeasuredDistance = 99999.0f;

    // Takes the depth order of every point; false when it is the one held.
    bool takeOrder(const std::vector<uint16_t>& indices);
    // The points of the order whose cells come nearer the eye (in the
    // chunk's frame) than `fadeEnd` (plus the slack; none below 0) and that
    // `thinning` keeps. True when the list was worked out anew: the eye, the
    // fade, the thinning, the chunk or the order changed enough to matter.
    bool keepInReach(const Chunk& chunk, const Thinning& thinning, glm::vec3 chunkEye, float fadeEnd);
    // The list for a new order, from the last eye and fade.
    bool keepInReachOfLastEye(const Chunk& chunk, const Thinning& thinning);

    // Which points hold a plant of their own: a bit a point, in point order
    // (bit i of word i / 32). Once known, a point is left out when the
    // square it may stand for at the coarsest level thinning lets it (the
    // point alone where nothing is thinned) holds no plant, as it can never
    // draw anything. Empty: not known, every point may draw.
    void takePlants(const std::vector<uint32_t>& bits, glm::ivec2 size);

    const std::vector<uint16_t>& kept() const { return keptPoints; }
    // How many points the last list holds; -1 before the first.
    int32_t count() const { return keptCount; }

private:
    // The points of the depth order that thinning may keep anywhere on the
    // chunk from where the eye stands: all of them near, and far out only
    // those of the coarsest lattice the chunk's nearest ground is thinned
    // to, so a far chunk's list is made without walking every point.
    const std::vector<uint16_t>& latticePoints(const Chunk& chunk, const Thinning& thinning, glm::vec2 eye,
                                               float above);
    // Whether thinning leaves the point at `grid` standing as near as its
    // cell may come.
    static bool standsThinned(const Thinning& thinning, glm::ivec2 grid, float nearest);
    // Whether the point at `grid` may draw a plant at all (see takePlants).
    bool mayDraw(const Thinning& thinning, glm::ivec2 grid, int32_t side) const;

    // The latest depth order of every point.
    std::vector<uint16_t> order;
    bool orderChanged = true;
    // For each point, the finest level at which the square it stands for
    // holds a plant (noPlant where none up to its lattice's); empty when
    // which points hold a plant is not known.
    static constexpr uint8_t noPlant = 0xff;
    std::vector<uint8_t> plantLevels;
    bool plantsChanged = false;
    glm::vec2 keptEye{0.0f};
    float keptFadeEnd = -1.0f;
    float keptAbove = 0.0f;
    glm::ivec2 keptSize{0};
    float keptCell = 0.0f;
    Thinning keptThinning;
    int32_t keptCount = -1;
    std::vector<uint16_t> keptPoints;
    // The depth order's points on the lattice of latticeLevel.
    std::vector<uint16_t> latticeOrder;
    int32_t latticeLevel = 0;
    bool latticeOrderStale = true;
};

} // namespace Graphics::Terrain::Biomes
