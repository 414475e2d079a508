#pragma once

#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/Layers/Biomes/Formats.h"
#include "Simulation/Data/Layers/Formats.h"
#include "Simulation/Tools/HeightCache.h"

#include <glm/vec2.hpp>

#include <cstdint>

namespace Simulation::Worlds {
class World;
}

namespace Simulation::Export {

// A copy on the CPU of the layers the exporters read, taken on the main
// thread so that an export on its own task never touches the live world.
//
// Units: `dimensions` counts the world's cells (the size of every array,
// the setup's dimensions divided by the resolution's factor) and
// `resolution` is the world's code, positive, in map units per cell; `size`
// is the world's extent in map units, which the rasteriser divides among its
// output cells. A world of map size 128 has dimensions 2048 in its setup:
// 128 cells here, resolution 16, size 2048.
class WorldData {
public:
    WorldData(glm::ivec2 dimensions, std::int32_t resolution, Data::Array2D<Data::Layers::WaterFormat> water,
              Data::Array2D<Data::Layers::WaterOffsetFormat> waterOffset,
              Data::Array2D<Data::Layers::RockPropertiesFormat> rockProperties,
              Data::Array2D<Data::Layers::Biomes::BiomeFormat> biome, Data::Array2D<Data::Layers::IceFormat> ice);
    WorldData(const WorldData& other);
    WorldData(WorldData&&) noexcept = default;
    WorldData& operator=(const WorldData& other);
    WorldData& operator=(WorldData&&) noexcept = default;

    // Reads "water", "waterOffset", "rockProperties", "biome" and "ice" in
    // that order, each as soon as it is found; a missing one throws
    // ExportFailedException naming it. Needs the GL context.
    static WorldData create(Worlds::World& world);

    glm::ivec2 dimensions;
    glm::ivec2 size;
    std::int32_t resolution;
    Data::Array2D<Data::Layers::WaterFormat> water;
    // The first four floats of every water cell.
    Data::Array2D<Data::Layers::WaterRow0> heights;
    Data::Array2D<Data::Layers::WaterOffsetFormat> waterOffset;
    Data::Array2D<Data::Layers::RockPropertiesFormat> rockProperties;
    Data::Array2D<Data::Layers::Biomes::BiomeFormat> biome;
    Data::Array2D<Data::Layers::IceFormat> ice;
    Tools::HeightCache heightCache;
};

} // namespace Simulation::Export
