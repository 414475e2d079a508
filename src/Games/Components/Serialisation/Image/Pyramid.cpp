#include "Games/Components/Serialisation/Image/Pyramid.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Games::Components::Serialisation::Image {

namespace {

constexpr float halfRootTwo = 0.70710677f;
// Rows of views are this many view sizes apart along the ground, so that
// seen at the isometric angle they meet without a gap.
constexpr float rowSpacing = 2.0f * 1.2294f;
// The eye's offset from its target: the isometric direction, far enough
// out to see over any land.
constexpr glm::vec3 eyeOffset{8192.0f, 8192.0f, 8192.0f};

// The viewer loads its script and images from the copied "export" assets
// and the tiles from "tiles/".
constexpr const char* viewerTemplate = R"(<!DOCTYPE html>
<html>
<head><meta charset="utf-8"></head>
<body>
<div id="openseadragon1" style="width: 1024px; height: 800px;"></div>
<script src="openseadragon/openseadragon.min.js"></script>
<script type="text/javascript">
    var size = {size};
    var width = {width};
    var height = {height};
    var viewer = OpenSeadragon({
        id: "openseadragon1",
        prefixUrl: "openseadragon/images/",
        tileSources: [{
            type: "zoomifytileservice",
            width: size * width,
            height: size * height,
            tilesUrl: "tiles/",
            tileSize: size,
            fileFormat: 'jpg'
        }]
    });
</script>
</body>
</html>
)";

void replaceFirst(std::string& text, const std::string& placeholder, const std::string& value) {
    if (const auto at = text.find(placeholder); at != std::string::npos)
        text.replace(at, placeholder.size(), value);
}

} // namespace

Pyramid::Pyramid(glm::ivec2 layerSize, float tileScale, int renderSize) {
    viewLevels = renderSize / tileSide > 1 ? int(std::log2(renderSize / tileSide)) : 0;
    viewTiles = 1 << viewLevels;
    const float x = viewTiles > 1 ? tileScale * float(viewTiles) : tileScale;
    const int e = int(x * halfRootTwo * 2.0f);
    const float c = float(layerSize.x), d = float(layerSize.y);
    const float f = std::sqrt(c * c + d * d);
    const int columns = int(std::ceil(f / (2.0f * x))) + 1;
    const int rows = int(std::floor(float(columns) * halfRootTwo));

    coarseLevels = std::max(1, int(std::ceil(std::log2(float(std::max(columns, rows))))));
    levels = coarseLevels + viewLevels;
    glm::ivec2 size{columns * viewTiles, rows * viewTiles};
    levelSizes.assign(1, size);
    for (int level = 0; level < levels; ++level) {
        size = {int(std::ceil(size.x * 0.5)), int(std::ceil(size.y * 0.5))};
        levelSizes.insert(levelSizes.begin(), size);
    }
    for (const glm::ivec2 tiles : levelSizes)
        levelTileCounts.push_back(tiles.x * tiles.y);
    tileGroups = totalTiles() / tilesPerGroup + 1;

    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) {
            const float k = float(i) * x * rowSpacing;
            View view;
            view.target = {float(j * e) + k - d / 2.0f, 0.0f, float(-j * e) + k + d / 2.0f};
            view.eye = view.target + eyeOffset;
            view.orthoSize = x;
            view.column = j;
            view.row = i;
            views.push_back(view);
        }

    for (int level = coarseLevels - 1; level >= 0; --level)
        for (int tx = 0; tx < levelSizes[level].x; ++tx)
            for (int ty = 0; ty < levelSizes[level].y; ++ty)
                halvingJobs.push_back({level, tx, ty});
}

int Pyramid::tilesBelow(int level) const {
    int sum = 0;
    for (int below = 0; below < level && below < int(levelTileCounts.size()); ++below)
        sum += levelTileCounts[below];
    return sum;
}

int Pyramid::groupOf(int level, int column, int row) const {
    return (tilesBelow(level) + row * levelSizes[level].x + column) / tilesPerGroup;
}

std::filesystem::path Pyramid::tilePath(const std::filesystem::path& exportFolder, int level, int column,
                                        int row) const {
    return exportFolder / "tiles" / fmt::format("TileGroup{}", groupOf(level, column, row)) /
           fmt::format("{}-{}-{}.jpg", level, column, row);
}

std::string viewerPage(const Pyramid& pyramid) {
    // The viewer counts its levels from the picture's size: it is told the
    // finest level's tiles each way, so it asks for exactly the levels that
    // were written and never for one finer than the finest.
    std::string page = viewerTemplate;
    replaceFirst(page, "{size}", std::to_string(Pyramid::tileSide));
    replaceFirst(page, "{width}", std::to_string(pyramid.levelSizes.back().x));
    replaceFirst(page, "{height}", std::to_string(pyramid.levelSizes.back().y));
    return page;
}

} // namespace Games::Components::Serialisation::Image
