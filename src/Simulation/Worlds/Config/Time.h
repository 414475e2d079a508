#pragma once

#include "Util/Time.h"

#include <cstdint>
#include <string>

namespace Simulation::Worlds::Config {

// The world's calendar: the game time and what the player is shown of it.
class Time {
public:
    virtual ~Time() = default;

    // Called after the world has added the step to gameTime.
    virtual void advance(const Util::Time& step, const Util::Time& gameTime);

    std::string seasonName() const;

    // Displayed years per game year; also the water simulation's speed, at
    // yearsPerCycle / 100.
    std::int32_t yearsPerCycle = 100;
    std::int32_t displaySeason = 0;
    double displayYearsElapsed = 1.0;
    // One simulation step adds one hour.
    Util::Time gameTime;
};

} // namespace Simulation::Worlds::Config
