#pragma once

#include "Platform/Kit/Surface.h"
#include "Simulation/Worlds/Generators/Memory.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Simulation::Worlds::Generators {

// A world whose land is a grey height-map image, one pixel a cell: pixels at
// the threshold grey are at sea level, black reaches parameters[1] and white
// parameters[2]. Everything but the land starts empty, on one rock column a
// cell under a thin dirt cover.
class ImageHeightmap : public Memory {
public:
    // `image` holds an encoded PNG or JPEG file; it must be as many pixels
    // as the configuration's world has cells. parameters: the threshold grey
    // (0 to 1), the height at black, the height at white, and a fourth value
    // kept with them.
    ImageHeightmap(const Config::Root& config, const std::shared_ptr<const std::vector<std::uint8_t>>& image,
                   std::array<float, 4> parameters);
    // The same from greys already decoded (the first channel is read).
    ImageHeightmap(const Config::Root& config, const Kit::Surface32f& greys, std::array<float, 4> parameters);

    RockPropertiesFormat rockPropertiesCell(const Config::Root& config, glm::ivec2 position,
                                            const WaterFormat& water) override;

    static constexpr float dirtDepth = 1.0f;

    std::array<float, 4> parameters;

private:
    void fill(const Kit::Surface32f& greys);
};

} // namespace Simulation::Worlds::Generators
