#pragma once

#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/Layers/Formats.h"
#include "Simulation/Objects/DataKey.h"
#include "Simulation/Objects/PathProvider.h"
#include "Simulation/Tools/HeightCache.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <set>

namespace Simulation::Objects {

class DataCache;
namespace Components {
struct Location;
}

// Terrain heights, water depths and paths for the objects' thread: a CPU
// height grid fed from the "water" and "waterOffset" layers, and the display
// height cache's path queries passed on.
class HeightCache {
public:
    HeightCache(DataCache& dataCache, glm::ivec2 worldSize, std::int32_t resolution);

    // What generate jobs wait for before they read heights.
    std::set<DataKey> dataKeys() const;
    void setWater(Data::Array2D<Data::Layers::WaterRow0>&& rows);
    void setWaterOffset(Data::Array2D<Data::Layers::WaterOffsetFormat>&& rows);

    // (terrain height, water depth) at a world position; the depth is 0
    // exactly where the cell counts as dry.
    glm::vec2 heights(float x, float z);
    glm::vec2 heightsAt(const Components::Location& location);

    PathProvider::Path roadPath(glm::ivec2 cell);
    PathProvider::Path plainPath(glm::ivec2 cell);
    // Set by the display once it has made its height cache.
    void setDisplayHeightCache(PathProvider* provider) { displayHeightCache = provider; }

    DataCache& dataCache;
    std::int32_t resolution;
    Tools::HeightCache grid;

private:
    PathProvider* displayHeightCache = nullptr;
};

} // namespace Simulation::Objects
