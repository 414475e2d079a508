#pragma once

#include "Simulation/Data/Layers/RockProperties.h"
#include "Simulation/Export/WorldData.h"

#include <bit>
#include <cstdint>

// Snapshots made on the CPU from hand-filled arrays, for the tests of the
// rasteriser and the exporters, which never need the GPU.
namespace SnapshotSupport {

using namespace Simulation::Data;
using Simulation::Export::WorldData;

// A rock-layer word of two codes that are stored but not present.
inline const std::uint32_t absentLayers = 0x40004000u;

// The arrays of a snapshot, filled by the test and then handed over whole
// (the height cache copies the heights and offsets when it is made).
struct SnapshotArrays {
    SnapshotArrays(glm::ivec2 dimensions, int resolution)
        : dimensions(dimensions), resolution(resolution), water(dimensions, resolution),
          waterOffset(dimensions, resolution), rockProperties(dimensions, resolution), biome(dimensions, resolution),
          ice(dimensions, resolution) {
        for (int y = 0; y < dimensions.y; ++y)
            for (int x = 0; x < dimensions.x; ++x)
                for (int i = 4; i < 8; ++i)
                    rockProperties.at({x, y}).values[std::size_t(i)] = std::bit_cast<float>(absentLayers);
    }

    // Land height, water depth, surface and displayed water of every cell.
    template <typename Function>
    void setLand(Function heightAt) {
        for (int y = 0; y < dimensions.y; ++y)
            for (int x = 0; x < dimensions.x; ++x) {
                auto& cell = water.at({x, y}).values;
                cell[0] = cell[2] = heightAt(glm::ivec2(x, y));
            }
    }

    WorldData take() {
        return WorldData(dimensions, resolution, std::move(water), std::move(waterOffset), std::move(rockProperties),
                         std::move(biome), std::move(ice));
    }

    glm::ivec2 dimensions;
    int resolution;
    Array2D<Layers::WaterFormat> water;
    Array2D<Layers::WaterOffsetFormat> waterOffset;
    Array2D<Layers::RockPropertiesFormat> rockProperties;
    Array2D<Layers::Biomes::BiomeFormat> biome;
    Array2D<Layers::IceFormat> ice;
};

} // namespace SnapshotSupport
