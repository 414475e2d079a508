#include "Simulation/Objects/HeightCache.h"

#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Objects/Components/Location.h"
#include "Util/Assert.h"
#include "Util/Scale.h"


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

// The depth is the water surface over the land by the one rule every reader
// of the water layer shares: a film thinner than the dry depth is dry land,
// so the animals' dry-land check and the exports agree on where water stands.
glm::vec2 HeightCache::heights(float x, float z) {
    const float land = grid.height({x, z}, 0);
    return {land, Data::Layers::Layout::Water::standingDepth(grid.height({x, z}, 2), land)};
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
