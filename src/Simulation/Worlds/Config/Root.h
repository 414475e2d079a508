#pragma once

#include "Simulation/Worlds/Config/Animals.h"
#include "Simulation/Worlds/Config/Geology.h"
#include "Simulation/Worlds/Config/Rainfall.h"
#include "Simulation/Worlds/Config/Setup.h"
#include "Simulation/Worlds/Config/Time.h"

#include <array>
#include <string>

namespace Simulation::Worlds::Config {

// The configuration of one world, a plain value: made by the sandbox screens,
// a scenario or a save, copied into the world, kept current there (the time
// advances, the rainfall and temperature controls write into it) and read back
// by the save writer.
class Root {
public:
    void advanceTime(const Util::Time& step) { time.advance(step, time.gameTime); }

    Time time;
    Setup setup;
    Animals animals;
    Geology geology;
    Rainfall rainfall;
    // Named as the save file stores them; set together by the world.
    std::array<float, 4> sealevelMeanTemperatureCelsiusPoints{15.0f, 15.0f, 15.0f, 15.0f};
    float annualTemperatureVariationCelsius = 20.0f;
    std::string name;
};

} // namespace Simulation::Worlds::Config
