#pragma once

#include "Simulation/Export/Options.h"

#include <string>

namespace Simulation::Export::Heightmap {

// A height-map export as its panel sets it up.
class Options : public Export::Options {
public:
    int width = 1024;
    int height = 1024;
    // The heights mapped to 0 and to 65535.
    float lowerLimit = -2048.0f;
    float upperLimit = 4096.0f;
    // Where height 0 lands, as a fraction of the range.
    float seaLevel = 0.1f;
    // Else the limits are the world's lowest and highest land.
    bool fixedHeightLimits = true;
    // A bare name with its extension, which picks the image format.
    std::string filename = "heightmap.png";
    // UTF-8.
    std::string folder;
};

} // namespace Simulation::Export::Heightmap
