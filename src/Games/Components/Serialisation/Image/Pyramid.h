#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace Games::Components::Serialisation::Image {

// Where the camera stands for one render and which finest-level block of
// tiles the render fills.
struct View {
    glm::vec3 target{0.0f};
    glm::vec3 eye{0.0f};
    float orthoSize = 0.0f;
    int column = 0;
    int row = 0;
};

// A coarse tile made from the four tiles under it.
struct HalvingJob {
    int level = 0;
    int x = 0;
    int y = 0;
};

// The layout of a zoomable picture of the world seen from above at the
// isometric angle: square tiles of `tileSide` pixels, level 0 the coarsest,
// grouped 256 to a folder in the order the viewer numbers them. The finest
// `viewLevels` + 1 levels come from the renders, one block of views across
// and down; the coarser ones are made by halving.
class Pyramid {
public:
    static constexpr int tileSide = 1024;
    static constexpr int tilesPerGroup = 256;

    // `layerSize` is the world's extent in world units; `renderSize` the side
    // of one render, a power of two times the tile side.
    Pyramid(glm::ivec2 layerSize, float tileScale, int renderSize);

    int tilesBelow(int level) const;
    int groupOf(int level, int column, int row) const;
    // "tiles/TileGroup{}/{}-{}-{}.jpg" below the export folder.
    std::filesystem::path tilePath(const std::filesystem::path& exportFolder, int level, int column, int row) const;
    int totalTiles() const { return tilesBelow(levels + 1); }

    int viewLevels = 0;
    int viewTiles = 1;
    int coarseLevels = 1;
    // The finest level's index.
    int levels = 1;
    std::vector<glm::ivec2> levelSizes;
    std::vector<int> levelTileCounts;
    int tileGroups = 1;
    std::vector<View> views;
    std::vector<HalvingJob> halvingJobs;
};

// The viewer page for a pyramid: the stored page with its size, width and
// height filled in.
std::string viewerPage(const Pyramid& pyramid);

} // namespace Games::Components::Serialisation::Image
