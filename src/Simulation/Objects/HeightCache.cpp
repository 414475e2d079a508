#include "Simulation/Objects/HeightCache.h"

#include "Simulation/Objects/Components/Location.h"
#include "Util/Assert.h"
#include "Util/Scale.h"

#include <algorithm>

namespace Simulation::Objects {

HeightCache::HeightCache(DataCache& dataCache, glm::ivec2 worldSize, std::int32_t resolution)
    : dataCache(dataCache), resolution(resolution), grid(Util::Scale::divide(worldSize, resolution), resolution) {}

std::set<DataKey> HeightCache::dataKeys() const {
    return {DataKey{"water", resolution, 0, {0, 0}}, DataKey{"waterOffset", resolution, 0, {0, 0}}};
}

void HeightCache::setWater(Data::Array2D<Data::Layers::WaterRow0>&& rows) { grid.setHeights(std::move(rows)); }

void HeightCache::setWaterOffset(Data::Array2D<Data::Layers::WaterOffsetFormat>&& rows) {
    grid.setOffsets(std::move(rows));
}

// The water layer's fourth value is the water mesh's surface, which sits
// under the land where a cell is dry; the depth is the surface over the land.
glm::vec2 HeightCache::heights(float x, float z) {
    const float land = grid.height({x, z}, 0);
    return {land, std::max(grid.height({x, z}, 2) - land, 0.0f)};
}

glm::vec2 HeightCache::heightsAt(const Components::Location& location) {
    const glm::vec3 position = location.position.world();
    return heights(position.x, position.z);
}

PathProvider::Path HeightCache::roadPath(glm::ivec2 cell) {
    if (!displayHeightCache) {
        DH_ASSERT(false, "display height cache not found");
        return {};
    }
    return displayHeightCache->roadPath(cell);
}

PathProvider::Path HeightCache::plainPath(glm::ivec2 cell) {
    if (!displayHeightCache) {
        DH_ASSERT(false, "display height cache not found");
        return {};
    }
    return displayHeightCache->plainPath(cell);
}

} // namespace Simulation::Objects
