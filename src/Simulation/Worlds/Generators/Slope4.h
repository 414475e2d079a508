#pragma once

#include "Simulation/Worlds/Generators/Generator.h"

namespace Simulation::Worlds::Generators {

// A ramp from a bottom height to a top height across the map, roughened by noise; the developer tools set all three.
class Slope4 : public Generator {
public:
    WaterFormat waterCell(const Config::Root& config, glm::ivec2 position) override;
    void setParameters(float top, float bottom, float noise);

    float topHeight = 200.0f;
    float bottomHeight = -100.0f;
    float noiseAmount = 1.0f;
};

} // namespace Simulation::Worlds::Generators
