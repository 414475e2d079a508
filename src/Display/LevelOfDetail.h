#pragma once

#include "Display/HeightCache.h"
#include "Display/Layers/ChunkNode.h"
#include "Platform/Kit/AxisAlignedBox.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Kit {
class Camera;
class Frustum;
} // namespace Kit

namespace Util {
struct PerformanceSettings;
}

namespace Display {

// Chooses, every frame, the chunks of the map to draw and their sizes: a
// quadtree from roots of code 16, refined near the camera and culled against
// its view. Sizes are resolution codes of the base chunk size (n > 0: n times
// it, -n: 1/n of it). The tree depends only on the camera's matrices and
// eye, the render origin, the switch distances, the largest unsplit code and
// the height cache's ranges; a frame where none of them changed keeps the
// last pass's chunks without walking the tree again.
class LevelOfDetail {
public:
    static constexpr int rootCode = 16;
    // The chunk sizes, as resolution codes, that have a switch distance.
    static constexpr std::size_t codeCount = 12;

    // The settings are read at every pass, so changes take effect on the next frame.
    LevelOfDetail(glm::ivec2 chunkSize, glm::ivec2 worldSize, int worldScale, HeightCache& heightCache,
                  const Util::PerformanceSettings& settings);

    // The distance below which a chunk of the code splits.
    float levelOfDetailDistance(int code) const;
    void rebuildLevelOfDetailTable();
    // The camera is placed relative to the integer render origin; the boxes
    // are built in the same coordinates.
    void updateLevelOfDetail(const Kit::Camera& camera, glm::ivec3 origin);
    // How many times the tree has been walked.
    std::uint64_t passCount() const { return passes; }

    Layers::ChunkSet visibleChunks;
    Layers::DistanceTable levelOfDetailDistances;
    // A chunk of code 1 or finer was chosen in the last pass.
    bool fineChunksVisible = false;
    // A chunk of code 1 or finer was chosen closer than closeUpDistance():
    // the land close by is on screen, and the world holds for it.
    bool closeUpChunksVisible = false;
    // Where the view-distance setting puts the tree billboards' chunks. Trees
    // drawn further out (a first start on a software renderer keeps them to
    // a whole island) make code-1 chunks visible from any height a player
    // flies at; the hold keeps to the view distance's reach instead.
    float closeUpDistance() const;
    // Coarser codes always split; this code and coarser are always visible.
    int maxUnsplitCode = 64;

private:
    // Everything a pass reads but the map's fixed sizes.
    struct Inputs {
        glm::mat4 view{0.0f};
        glm::mat4 projection{0.0f};
        bool zeroToOneDepth = false;
        glm::vec3 eye{0.0f};
        glm::ivec3 origin{0};
        std::array<float, codeCount> distances{};
        int maxUnsplitCode = 0;
        float closeUpDistance = 0.0f;
        std::uint64_t heights = 0;
        bool operator==(const Inputs&) const = default;
    };
    // What every chunk of one size shares in a pass.
    struct Level {
        glm::ivec2 size{0};
        int code = 0;
        float switchDistance = 0.0f;
        float parentSwitchDistance = 0.0f;
        HeightCache::BlockRanges blocks;
        // Set when the chunk's own block size is larger than the map: the
        // blocks are then smaller than the chunk, and its range is gathered
        // from every one of them it covers, blockStep world units apart.
        bool gathers = false;
        int blockStep = 0;
    };
    // A node waiting to be decided; all of a round share the round's size.
    struct Candidate {
        glm::ivec2 position{0};
        glm::ivec2 parentPosition{0};
        // The filed node it was split from, or the set's end when that was not filed.
        Layers::ChunkSet::const_iterator parent;
    };

    Level levelOf(glm::ivec2 size);
    Kit::AxisAlignedBox boundingBox(glm::ivec2 position, const Level& size, glm::ivec3 origin) const;
    void decide(const Candidate& node, const Level& size, const Kit::Frustum& frustum, const glm::vec3& eye,
                glm::ivec3 origin);
    // Puts a visible node into the set and returns where it stands.
    Layers::ChunkSet::const_iterator file(const Candidate& node, const Level& size, float distance, bool splits);
    static void rebuildChildren(Layers::ChunkNode& node);
    void queueSplit(glm::ivec2 position, Layers::ChunkSet::const_iterator filed);
    // Hands the split nodes' children to the next round in position order.
    void queueChildren(glm::ivec2 size);
    void endRound(glm::ivec2 size);
    void markParentPartial(const Candidate& node, const Level& size);

    glm::ivec2 chunkSize;
    // The map's extent in world units.
    glm::ivec2 extent;
    int worldScale;
    // The largest block size that fits in the map along both sides: a
    // larger one has no whole block to hold a range.
    int largestBlock;
    HeightCache& heightCache;
    const Util::PerformanceSettings& settings;
    // The nodes of the size being decided and their children to decide
    // next; kept between passes for their room.
    std::vector<Candidate> level;
    std::vector<Candidate> finer;
    // The round's split nodes, each with where it was filed.
    std::vector<Candidate> splitNodes;
    // The set is not emptied and refilled: the pass walks it in order beside
    // the nodes it files, rewriting a node it keeps and removing one it does
    // not, so a steady view changes no link of the set. Before this point
    // stand the nodes filed in this pass; from it on, those of the last.
    Layers::ChunkSet::const_iterator cursor;
    // The distances last written into the table, by code.
    std::array<float, codeCount> writtenDistances{};
    // What the last pass was made from.
    Inputs lastInputs;
    bool walked = false;
    std::uint64_t passes = 0;
};

} // namespace Display
