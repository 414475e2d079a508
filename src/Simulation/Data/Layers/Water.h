#pragma once

#include "Simulation/Data/Layers/Layer.h"

namespace Simulation::Data::Layers {

// The "water" layer: land, water, flows, groundwater, sediment and flood state
// of every cell. Its first channel is the land height the rest of the game
// reads. Double-buffered, so each water pass reads one buffer and writes the
// other.
//
// | row | channel 0              | channel 1     | channel 2     | channel 3            |
// | 0   | landHeight             | waterHeight   | totalHeight   | waterDisplayHeight   |
// | 1   | flows0                 | flows1        | flows2        | flows3               |
// | 2   | primaryFlowDirection   | groundWater   | waterAdd      | debugOutput1         |
// | 3   | floodSediment          | sediment      | floodHeight   | unused1              |
class Water : public Layer {
public:
    static constexpr int rows = 4;
    // Beyond the map the land lies below the sea floor.
    static constexpr float borderLandHeight = -8.0f;

    // Its rows and buffers, at any size.

    static const Shape& shape();

    Water(glm::ivec2 size, glm::ivec2 offset, int resolution);

    const std::vector<std::string>& channelNames() const override;
};

} // namespace Simulation::Data::Layers
