#pragma once

#include "Display/Layers/ChunkNode.h"
#include "Platform/Kit/AxisAlignedBox.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Kit {
class Camera;
}

namespace Util {
struct PerformanceSettings;
}

namespace Display {

class HeightCache;

// Chooses, every frame, the chunks of the map to draw and their sizes: a
// quadtree from roots of code 16, refined near the camera and culled against
// its view. Sizes are resolution codes of the base chunk size (n > 0: n times
// it, -n: 1/n of it).
class LevelOfDetail {
public:
    static constexpr int rootCode = 16;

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
    Kit::AxisAlignedBox boundingBox(const Layers::ChunkNode& node, int code, glm::ivec3 origin) const;
    void split(Layers::ChunkNode& node, Layers::ChunkSet& work) const;
    void markParentPartial(const Layers::ChunkNode& node);

    glm::ivec2 chunkSize;
    // The map's extent in world units.
    glm::ivec2 extent;
    int worldScale;
    HeightCache& heightCache;
    const Util::PerformanceSettings& settings;
};

} // namespace Display
