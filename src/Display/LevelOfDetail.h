#pragma once

#include "Display/HeightCache.h"
#include "Display/Layers/ChunkNode.h"
#include "Platform/Kit/AxisAlignedBox.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstddef>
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
// it, -n: 1/n of it).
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

    Layers::ChunkSet visibleChunks;
    Layers::DistanceTable levelOfDetailDistances;
    // A chunk of code 1 or finer was chosen in the last pass.
    bool fineChunksVisible = false;
    // Coarser codes always split; this code and coarser are always visible.
    int maxUnsplitCode = 64;

private:
    // What every chunk of one size shares in a pass.
    struct Level {
        int code = 0;
        float switchDistance = 0.0f;
        float parentSwitchDistance = 0.0f;
        HeightCache::BlockRanges blocks;
    };

    Level levelOf(glm::ivec2 size);
    Kit::AxisAlignedBox boundingBox(const Layers::ChunkNode& node, const Level& size, glm::ivec3 origin) const;
    // Chooses one node: culls it, splits it into `finer`, files it when visible.
    void decide(Layers::ChunkNode& node, const Level& size, const Kit::Frustum& frustum, const glm::vec3& eye,
                glm::ivec3 origin);
    void file(Layers::ChunkNode& node, bool splits);
    void split(Layers::ChunkNode& node, std::vector<Layers::ChunkNode>& finer) const;
    void markParentPartial(const Layers::ChunkNode& node);
    // Moves the round's filed nodes into the set.
    void fileRound();

    glm::ivec2 chunkSize;
    // The map's extent in world units.
    glm::ivec2 extent;
    int worldScale;
    HeightCache& heightCache;
    const Util::PerformanceSettings& settings;
    // The nodes of the size being decided and their children to decide
    // next; kept between passes for their room.
    std::vector<Layers::ChunkNode> level;
    std::vector<Layers::ChunkNode> finer;
    // The last pass's filed nodes, taken out of the set to be filed again.
    std::vector<Layers::ChunkSet::node_type> spare;
    // The nodes filed in the round being decided, set aside until it ends.
    std::vector<Layers::ChunkSet::node_type> round;
    // The distances last written into the table, by code.
    std::array<float, codeCount> writtenDistances{};
};

} // namespace Display
