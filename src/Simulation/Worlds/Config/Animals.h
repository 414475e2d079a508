#pragma once

namespace Simulation::Worlds::Config {

// Animals per hectare where their biomes allow them.
class Animals {
public:
    virtual ~Animals() = default;

    float deer = 12.0f;
    float crabs = 300.0f;
    float ibex = 12.0f;
    float crocodiles = 4.0f;
    float rabbits = 24.0f;
    float bears = 12.0f;
};

} // namespace Simulation::Worlds::Config
